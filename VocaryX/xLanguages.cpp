/*
 * Wraps a Languages as a form control that forwards every member. The three setting puts mark the
 * control dirty and request a redraw, but they do not notify the site. Construction switches the
 * process to the default user language before the inner object is made. Load reads two 16-bit
 * switches, a 32-bit language, a text record and two 32-bit command ids in the order Save writes
 * them, then clears the dirty flag.
 */
#include "VocaryX/xLanguages.h"

#include "VocaryX/ControlExtent.h"
#include "VocaryX/ProcessState.h"
#include "VocaryX/StringRecord.h"
#include "interfaces/VocaryX.h"

namespace VocaryX {

namespace {

// This is the top of the accepted saved language range. A saved value outside 0 to 65535, for
// example 70000 or -1, is not applied.
constexpr int32_t kLastLanguageID = 0xFFFF;

} // namespace

xLanguages::xLanguages()
{
    setExtent(kControlExtent, kControlExtent);
    // The form's saved language comes when the form loads; until then the process follows the user's
    // default, without a reload.
    ProcessState::instance().setUserLanguage(kUserDefaultLanguage);
    inner_ = com::make<Languages>();
}

xLanguages::~xLanguages() { inner_.reset(); }

void xLanguages::changed()
{
    SetDirty(true);
    requestRedraw();
}

void xLanguages::put_DebugMessage(bool value)
{
    changed();
    inner_->put_DebugMessage(value);
}

void xLanguages::put_RemoteControl(bool value)
{
    changed();
    inner_->put_RemoteControl(value);
}

void xLanguages::put_Application(const std::u16string& value)
{
    changed();
    inner_->put_Application(value);
}

void xLanguages::Load(com::ByteStream& stream)
{
    // The switches are on when the stream has nothing for them; every other field the stream lacks, or holds
    // out of its range, stays as the control has it.
    int16_t remote = -1;
    // Both values start at -1, so a failed read counts as on. Any nonzero saved value, for example
    // 1, is also on.
    int16_t debug = -1;
    stream.readI16(remote);
    stream.readI16(debug);
    put_RemoteControl(remote != 0);
    put_DebugMessage(debug != 0);

    int32_t language = 0;
    // The read must succeed and the value must be in range before put_UserLanguage is called. That
    // put neither marks the control dirty nor redraws it.
    if (stream.readI32(language) && language >= 0 && language <= kLastLanguageID)
        put_UserLanguage(language);

    StoredText application;
    const RecordRead read = readStringRecord(stream, application);
    // Only a text result is applied, and a stored null becomes an empty name.
    if (read == RecordRead::Text)
        put_Application(application.value_or(u""));

    // The command ids go to the process-wide language list directly, not through the control's
    // puts, so they never mark the control changed.
    LanguageList& list = ProcessState::instance().languageList();
    int32_t id = 0;
    if (stream.readI32(id))
        list.setSysCmdID(id);
    if (stream.readI32(id))
        list.setMenuCmdID(id);
    // The puts above marked the control dirty, so the restored state is declared clean here.
    SetDirty(false);
}

void xLanguages::Save(com::ByteStream& stream) const
{
    // Booleans are stored as -1 for true and 0 for false, which Load reads back as nonzero or
    // zero.
    stream.writeI16(get_RemoteControl() ? -1 : 0);
    stream.writeI16(get_DebugMessage() ? -1 : 0);
    stream.writeI32(get_UserLanguage());
    writeStringRecord(stream, get_Application());
    stream.writeI32(get_SysCmdID());
    stream.writeI32(get_MenuCmdID());
}

const com::MemberTable* xLanguages::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<xLanguages>(&tlb::kILanguages)
                                              .get("_NewEnum", &xLanguages::get__NewEnum)
                                              .get("Item", &xLanguages::get_Item)
                                              .get("UserLanguage", &xLanguages::get_UserLanguage)
                                              .put("UserLanguage", &xLanguages::put_UserLanguage)
                                              .get("DebugMessage", &xLanguages::get_DebugMessage)
                                              .put("DebugMessage", &xLanguages::put_DebugMessage)
                                              .get("Application", &xLanguages::get_Application)
                                              .put("Application", &xLanguages::put_Application)
                                              .get("RemoteControl", &xLanguages::get_RemoteControl)
                                              .put("RemoteControl", &xLanguages::put_RemoteControl)
                                              .get("Count", &xLanguages::get_Count)
                                              .method("AppendSystemMenu", &xLanguages::AppendSystemMenu)
                                              .method("AppendMenu", &xLanguages::AppendMenu)
                                              .get("MenuCmdID", &xLanguages::get_MenuCmdID)
                                              .put("MenuCmdID", &xLanguages::put_MenuCmdID)
                                              .get("SysCmdID", &xLanguages::get_SysCmdID)
                                              .put("SysCmdID", &xLanguages::put_SysCmdID)
                                              .method("Refresh", &xLanguages::Refresh)
                                              .build();
    return &table;
}

} // namespace VocaryX
