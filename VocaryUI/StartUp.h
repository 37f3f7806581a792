// What the library's controls share at start: the language icons.
#pragma once

namespace VocaryUI {

class ImageList;

// Adds the icon of every catalogue language to images under the language's alias, in catalogue order.
// The icon is the picture named by the alias in upper case, so languages that share an alias share it.
// Keys the list holds already and missing pictures are skipped; nothing is raised.
void LoadLanguageIcons(ImageList& images);

} // namespace VocaryUI
