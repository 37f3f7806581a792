#include "VocaryUI/StartUp.h"

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "VocaryUI/ImageList.h"

#include <QPixmap>

namespace VocaryUI {

void LoadLanguageIcons(ImageList& images)
{
    com::Ref<KelbVocary::Languages> languages;
    try {
        languages = KelbVocary::SystemLanguages();
    } catch (...) {
        return;
    }
    if (!languages)
        return;
    for (const com::Ref<KelbVocary::Language>& language : languages->snapshot()) {
        try {
            const std::u16string alias = language->get_Alias();
            if (images.Contains(alias))
                continue;
            // The pictures are bitmaps; naming the format keeps other image readers from guessing at them.
            QPixmap picture(QStringLiteral(":/VocaryUI/languages/") + QString::fromStdU16String(alias).toUpper(),
                            "BMP");
            if (picture.isNull())
                continue;
            images.Add(alias, QIcon(picture));
        } catch (...) {
            // A language whose icon cannot be had goes without.
        }
    }
}

} // namespace VocaryUI
