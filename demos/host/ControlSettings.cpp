#include "demos/host/ControlSettings.h"

namespace VocaryDemo {

void restoreLanguages(VocaryX::Languages& languages, const LanguagesSettings& settings)
{
    languages.put_RemoteControl(true);
    languages.put_DebugMessage(true);
    languages.put_UserLanguage(0);
    languages.put_Application(u"");
    languages.put_SysCmdID(settings.sysCmdID);
    languages.put_MenuCmdID(settings.menuCmdID);
}

void restoreDictionary(VocaryX::Dictionary& dictionary)
{
    dictionary.put_Description(u"");
    dictionary.Load();
}

void restoreTranslator(VocaryX::Translator& translator, const std::optional<std::u16string>& volume)
{
    if (volume)
        translator.put_VolumeGUID(*volume);
    translator.put_Description(u"");
}

} // namespace VocaryDemo
