// Self-translation of a bar's bands and tools through a translator's Find: "<tool>.Caption" and
// "<tool>.TooltipText" for plain buttons, "<band>.Caption" for the bands whose tool tips are translated,
// and the band's name itself for band captions. A text is used only when Find returned true.
#pragma once

namespace com {
class Object;
}

namespace VocaryStd {

class Band;
class Tool;

void TranslateToolCaption(Tool& tool, com::Object* translator);
void TranslateToolTip(Tool& tool, com::Object* translator);
void TranslateBandTools(Band& band, com::Object* translator);
void TranslateBandToolTips(Band& band, com::Object* translator);
void TranslateBandCaption(Band& band, com::Object* translator);

} // namespace VocaryStd
