// Sample content for the pictures that tools/screenshots takes of the studio: volumes with strings in the
// studio's languages. Only the picture run calls it, on the database staged beside the studio.
#pragma once

namespace VocaryStd {

// Stores the sample volumes that the database lacks (each under a fixed GUID, so a second run adds
// nothing) and places every sample volume at the root of the system volume tree when the tree lacks it.
void seedScreenshotData();

} // namespace VocaryStd
