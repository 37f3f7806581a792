// Sample content for the studio's pictures (the --screenshot run only, never a user's studio): volumes in
// the database and an arrangement of them in folders, so that the panes have something to show.
#pragma once

#include "VocarySrv/Volume.h"

namespace VocaryStd {

class MainFrm;

// Stores the sample volumes that the database lacks (they keep fixed GUIDs, so a second run adds nothing)
// and arranges them in folders of the volume tree in memory; the folder profile is not written.
void seedScreenshotData(MainFrm& form);

// The sample volume whose strings the string window's picture shows; it holds sample strings in English,
// German and Chinese (in memory: nothing is saved).
com::Ref<VocarySrv::Volume> screenshotStringsVolume();

} // namespace VocaryStd
