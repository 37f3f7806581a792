// Sample content for the pictures that tools/screenshots takes of the studio: volumes with strings in the
// studio's languages, projects holding them and a package. Only the picture run calls it, on the database
// staged beside the studio.
#pragma once

namespace VocaryStd {

// Stores the sample volumes, projects and packages that the database lacks (each under a fixed GUID, so a
// second run adds nothing) and places every sample volume at the root of the system volume tree when the
// tree lacks it.
void seedScreenshotData();

// After the main window loaded: a project folder "Customers" holding the second sample project, in the
// projects tree of this run only (the folder profile is not written).
void arrangeScreenshotFolders();

} // namespace VocaryStd
