// Sample content for the studio's pictures (studio-screenshots only, never a user's studio): volumes,
// projects holding them and a package in the database, and an arrangement of them in folders, so that the
// panes have something to show.
#pragma once

#include "VocarySrv/Volume.h"

namespace VocaryStd {

// Stores the sample volumes, projects and package that the database lacks (they keep fixed GUIDs, so a
// second run adds nothing) and arranges them in folders of the volume and project trees in memory; the
// folder profiles are not written.
void seedScreenshotData();

// The sample volume whose strings the string window's picture shows; it holds sample strings in English,
// German and Chinese (in memory: nothing is saved).
com::Ref<VocarySrv::Volume> screenshotStringsVolume();

} // namespace VocaryStd
