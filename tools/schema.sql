-- The project database: volumes with their string tables, projects, the volumes of each project, and the
-- packages that publish a project. Rows refer to each other only through GUID texts.
--
-- GUID texts compare without regard to letter case (COLLATE NOCASE, which folds A to Z), so a row is found
-- whatever case the GUID is written in, and the same GUID cannot be stored twice in two cases.
-- Names and descriptions hold up to 50 characters and GUIDs 38; the program that writes them cuts names
-- to length, the engine does not. Document columns hold XML text of any length and stay NULL until first
-- written.

CREATE TABLE "Volume" (
    "GUID"             VARCHAR(38) NOT NULL COLLATE NOCASE UNIQUE,
    "Volume"           VARCHAR(50),
    "Description"      VARCHAR(50),
    "Languages"        TEXT,
    "TranslationTable" TEXT
);

CREATE TABLE "project" (
    "GUID"        VARCHAR(38) NOT NULL COLLATE NOCASE UNIQUE,
    "Project"     VARCHAR(50),
    "Description" VARCHAR(50),
    "xml"         TEXT
);

CREATE TABLE "projectVolume" (
    "project" VARCHAR(38) NOT NULL COLLATE NOCASE,
    "Volume"  VARCHAR(38) NOT NULL COLLATE NOCASE
);

CREATE INDEX "projectVolume_project" ON "projectVolume" ("project");

CREATE TABLE "package" (
    "GUID"        VARCHAR(38) NOT NULL COLLATE NOCASE UNIQUE,
    "Package"     VARCHAR(50),
    "Description" VARCHAR(50),
    "projectguid" VARCHAR(38) COLLATE NOCASE,
    "xml"         TEXT
);

CREATE INDEX "package_projectguid" ON "package" ("projectguid");
