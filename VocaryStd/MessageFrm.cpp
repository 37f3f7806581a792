/*
 * The studio's message pane wraps a MessageList and turns the list's click and double-click
 * signals into actions. A click on a TranslatorRead message fills the property pane with the
 * fields of its lookup record. A double click branches on the sender's spy kind and on the message
 * code, then calls projectAction, lookupAction or volumeAction. Each of these resolves a GUID
 * through VocarySrvHelper and opens the matching dialog or window, or offers to create what is
 * missing. All prompts go through notice and question, which pass the studio translator to
 * MsgBoxT.
 */
#include "VocaryStd/MessageFrm.h"

#include "VocaryStd/FormText.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/MessageList.h"
#include "VocaryStd/NewProjFrm.h"
#include "VocaryStd/NewVolFrm.h"
#include "VocaryStd/ProjectFrm.h"
#include "VocaryStd/PropertyFrm.h"
#include "VocaryStd/SpyKind.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/StringFrm.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "common/KelbWin/KelbWin.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Dispatch.h"
#include "platform/qt/Prompt.h"

namespace VocaryStd {

namespace {

using VocaryX::SpyCode;
namespace Field = VocaryX::SpyMessageField;
namespace Lookup = VocaryX::TextLookupField;

// A lookup record: an array of its five fields.
bool isRecord(const com::Variant& v)
{
    // deref unwraps a by-reference variant so the array test sees the value. A shorter array would
    // put the Lookup indices out of range.
    const com::Variant& plain = v.deref();
    return plain.isArray() && plain.array().size() >= size_t(Lookup::Size);
}

// The property pane's collection, emptied.
void emptyPropertyPane()
{
    // Without a main form nothing is cleared. Otherwise the pane gets a new, empty PropValues.
    if (MainFrm* main = mainForm())
        main->propertyFrm()->putref_PropValues(com::make<PropValues>());
}

// The project dialog of a stored project.
void showProject(const com::Ref<VocarySrv::Project>& project)
{
    ProjectFrm dialog(mainForm());
    dialog.putref_Project(project);
    dialog.showModal();
}

} // namespace

// The list is created with the pane as its Qt parent.
MessageFrm::MessageFrm() : PaneFrm(QStringLiteral("MessageFrm")), List(new MessageList(this))
{
    setWindowTitle(QStringLiteral("Message"));
    // The row that RMouse carries is ignored, so any right press pops up the "Blank" band, over a
    // row or not.
    connect(List, &MessageList::RMouse, this, [this] { popUpBand(QStringLiteral("Blank")); });
    connect(List, &MessageList::ItemClick, this, &MessageFrm::List_ItemClick);
    connect(List, &MessageList::DblClick, this, &MessageFrm::List_DblClick);
    // Form_Load runs here with no log stored yet, so the list starts empty and loaded_ becomes
    // true. After that, each putref_MsgCol rebinds the list at once.
    Form_Load();
}

void MessageFrm::putref_MsgCol(const com::Ref<com::Object>& log)
{
    MsgCol_ = log;
    if (loaded_)
        Form_Load();
}

void MessageFrm::Form_Load()
{
    List->putref_MsgCol(MsgCol_);
    loaded_ = true;
    if (MainFrm* main = mainForm())
        AB->setToolChecked(QStringLiteral("Attachable"), main->Attachable(this));
    finishLoad();
}

void MessageFrm::ResizeHandling()
{
    // The client size is read in twips and converted to pixels. Negative sizes are clamped to 0
    // below.
    const KelbWin::Point size = KelbWin::TwipsToPixels(KelbWin::GetClientSizeTwips(this));
    List->setGeometry(0, 0, std::max(0, size.x), std::max(0, size.y));
}

void MessageFrm::List_ItemClick(const com::Variant& msg)
{
    // The pane is emptied first, so a message that does not qualify leaves it blank instead of
    // showing the previous lookup.
    emptyPropertyPane();
    MainFrm* main = mainForm();
    const com::Variant& message = msg.deref();
    // Field::Size is the least field count; a shorter array would index out of range.
    if (!main || !message.isArray() || message.array().size() < size_t(Field::Size))
        return;
    try {
        const com::Array& fields = message.array();
        // Only TranslatorRead messages with a full record fill the pane. Dictionary reads and all
        // writes do not.
        if (fields[Field::Code].toI4() != int32_t(SpyCode::TranslatorRead) || !isRecord(fields[Field::Data]))
            return;
        const com::Array& record = fields[Field::Data].deref().array();
        com::Ref<PropValues> values = main->propertyFrm()->get_PropValues();
        // Command is fixed at "GetText"; the next five properties come from the record's fields.
        values->put_PropValueEx(u"Command", com::Variant(u"GetText"));
        values->put_PropValueEx(u"Key", record[Lookup::Key]);
        values->put_PropValueEx(u"VolumeGUID", record[Lookup::VolumeGUID]);
        values->put_PropValueEx(u"LangID", record[Lookup::LangID]);
        values->put_PropValueEx(u"String", record[Lookup::String]);
        // Success is converted to a bool, while the other fields are passed on as they are.
        values->put_PropValueEx(u"Success", com::Variant(record[Lookup::Success].toBool()));
    } catch (const std::exception&) {
        // A message that cannot be read leaves the pane empty.
    }
}

void MessageFrm::List_DblClick(const com::Variant& msg)
{
    const com::Variant& message = msg.deref();
    if (!message.isArray() || message.array().size() < size_t(Field::Size))
        return;
    const com::Array& fields = message.array();
    // A message the pane cannot read, a host that has gone or a dialog that fails says why.
    guarded(this, [&] {
        // A code that is not numeric ends the double click without any message.
        if (!fields[Field::Code].isNumeric())
            return;
        const auto code = SpyCode(fields[Field::Code].toI4());
        const com::Variant& data = fields[Field::Data].deref();
        const com::Variant& sender = fields[Field::Sender];
        switch (spyKindOf(sender)) {
        case SpyKind::Dictionary:
            // A null Data becomes an empty GUID, which projectAction reports instead of searching
            // for it.
            if (code == SpyCode::ProjectGUID)
                projectAction(data.isNull() ? std::u16string() : data.toString());
            else if (code == SpyCode::DictionaryRead && isRecord(data))
                lookupAction(data, true);
            break;
        // For VolumeGUID, the GUID is read from the sender object's VolumeGUID property, not from
        // the message's Data.
        case SpyKind::Translator:
            if (code == SpyCode::TranslatorRead && isRecord(data))
                lookupAction(data, false);
            else if (code == SpyCode::VolumeGUID)
                volumeAction(com::getProperty(*sender.deref().obj(), u"VolumeGUID").toString());
            break;
        default:  // a process's message, or one without a sender
            break;
        }
    });
}

void MessageFrm::projectAction(const std::u16string& guid)
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    // The checks run in order: empty, then GUID form, then the search. Only a well-formed GUID
    // reaches SearchGUID.
    if (guid.empty())
        return notice(u"Dictionary do not has a project GUID.");
    if (!helper->IsValidGUID(guid))
        return notice(u"Project GUID is not a formal GUID.");
    com::Ref<com::Object> found = helper->SearchGUID(guid);
    // For an unknown GUID, the user is offered a new project that already carries this GUID.
    if (!found) {
        if (!question(u"Create New Project?"))
            return;
        NewProjFrm dialog(mainForm());
        auto project = com::make<VocarySrv::Project>();
        project->put_GUID(guid);
        dialog.putref_Project(project);
        dialog.showModal();
        return;
    }
    // SearchGUID can return a volume as well as a project, and a found object that is not a
    // Project is refused.
    com::Ref<VocarySrv::Project> project = com::cast<VocarySrv::Project>(found);
    if (!project)
        return notice(u"Dictionary do not map to a project.");
    showProject(project);
}

void MessageFrm::lookupAction(const com::Variant& record, bool fromDictionary)
{
    // Callers check the record with isRecord first, so the Lookup indices are in range.
    const com::Array& fields = record.deref().array();
    const std::u16string guid = fields[Lookup::VolumeGUID].toString();
    const std::u16string key = fields[Lookup::Key].toString();
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    // fromDictionary changes only the wording of this notice.
    if (!helper->IsValidGUID(guid))
        return notice(fromDictionary ? u"String not in a valid volume." : u"String is not in a valid volume.");
    com::Ref<com::Object> found = helper->SearchGUID(guid);
    // For an unknown volume, only the volume is offered; the string is not created in the same
    // step.
    if (!found)
        return askCreateVolume(guid);
    com::Ref<VocarySrv::Volume> vol = com::cast<VocarySrv::Volume>(found);
    if (!vol)  // the GUID names a project
        return notice(u"String is not in a valid volume.");
    com::Ref<VocarySrv::TranslationTable> table = vol->get_TranslationTable();
    // get_Item is keyed by the native string, and a string already in the table is shown at once.
    if (com::Ref<VocarySrv::TranslateString> ts = table->get_Item(com::Variant(key)))
        return showString(vol, ts);
    // A missing key becomes a TranslateString whose native text is the key. It is shown only after
    // the user agrees to add it.
    auto ts = com::make<VocarySrv::TranslateString>();
    ts->put_NativeString(key);
    if (askCreateString(vol, ts))
        showString(vol, ts);
}

void MessageFrm::volumeAction(const std::u16string& guid)
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    if (guid.empty())
        return notice(u"Translator do not has a Volume GUID.");
    if (!helper->IsValidGUID(guid))
        return notice(u"Volume GUID is not a valid.");
    com::Ref<com::Object> found = helper->SearchGUID(guid);
    if (!found)
        return askCreateVolume(guid);
    com::Ref<VocarySrv::Volume> vol = com::cast<VocarySrv::Volume>(found);
    if (!vol)
        return notice(u"Volume GUID is not valid.");
    // Opens the volume's string window; unlike showString, it selects no string.
    if (MainFrm* main = mainForm())
        main->ShowStringFrm(vol);
}

void MessageFrm::askCreateVolume(const std::u16string& guid)
{
    if (!question(u"Create volume?"))
        return;
    NewVolFrm dialog(mainForm());
    // The new volume is given the message's GUID before the dialog receives it.
    auto volume = com::make<VocarySrv::Volume>();
    volume->put_GUID(guid);
    dialog.putref_Volume(volume);
    dialog.showModal();
}

bool MessageFrm::askCreateString(const com::Ref<VocarySrv::Volume>& vol, const com::Ref<VocarySrv::TranslateString>& ts)
{
    if (!question(u"Create string?"))
        return false;
    // The string is added to the volume's table only after a Yes. A true result tells lookupAction
    // to show it.
    vol->get_TranslationTable()->Add(ts);
    return true;
}

// The string window of the volume with the string selected, the string in the string pane, and the string
// as the studio's selection.
void MessageFrm::showString(const com::Ref<VocarySrv::Volume>& vol, const com::Ref<VocarySrv::TranslateString>& ts)
{
    MainFrm* main = mainForm();
    if (!main)
        return;
    main->ShowStringFrm(vol)->putref_SelectedString(ts);
    if (StringFrm* pane = main->stringFrm())
        pane->putref_SelectedString(ts);
    SetSelect(ts);
}

void MessageFrm::notice(const std::u16string& text)
{
    MsgBoxT(text, qtp::mb::Exclamation | qtp::mb::OKOnly, u"Information", translator());
}

bool MessageFrm::question(const std::u16string& text)
{
    // Any answer other than Yes gives false.
    return MsgBoxT(text, qtp::mb::Question | qtp::mb::YesNo, u"Question", translator()) == qtp::mb::Yes;
}

} // namespace VocaryStd
