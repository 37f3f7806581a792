// What the control tests share: a shown form to place controls on, a fresh run-time component with the
// studio's user-interface texts the test gives, language sets, scripted prompts, and a log of events.
#pragma once

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/Projects.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "VocaryX/ProcessState.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"
#include "platform/qt/Prompt.h"
#include "tools/MakeDatabase.h"

#include <QTest>

#include <set>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace uitest {

inline constexpr int32_t kGerman = 7;
inline constexpr int32_t kEnglish = 9;
inline constexpr int32_t kFrench = 12;
inline constexpr int32_t kAzeriLatin = 0x042C;
inline constexpr int32_t kAzeriCyrillic = 0x082C;

inline std::string utf8(const std::u16string& s)
{
    return com::toUtf8(s);
}

// The catalogue language of an id.
inline com::Ref<KelbVocary::Language> catalogue(int32_t langID)
{
    return KelbVocary::SystemLanguages()->ItemByID(langID);
}

// A language set holding the languages in order; the first is its default.
inline com::Ref<KelbVocary::Languages> languageSet(std::initializer_list<int32_t> ids)
{
    auto set = com::make<KelbVocary::Languages>();
    for (int32_t id : ids)
        set->Add(catalogue(id));
    return set;
}

inline std::vector<int32_t> idsOf(const com::Ref<KelbVocary::Languages>& set)
{
    std::vector<int32_t> ids;
    for (const auto& l : set->snapshot())
        ids.push_back(l->get_LangID());
    return ids;
}

// Makes a set (a volume's, for instance) hold exactly these languages in order, the first its default.
inline void holdLanguages(const com::Ref<KelbVocary::Languages>& set, std::initializer_list<int32_t> ids)
{
    set->put_PreserveDefault(false);
    for (const auto& l : set->snapshot())
        set->Remove(com::Variant(l->get_Key()));
    for (int32_t id : ids)
        set->Add(catalogue(id));
    if (ids.size())
        set->put_Default(com::Variant(*ids.begin()));
    set->put_PreserveDefault(true);
}

// A string added to a volume's table, with texts by language id.
using LanguageText = std::pair<int32_t, std::u16string>;
inline com::Ref<VocarySrv::TranslateString> addString(const com::Ref<VocarySrv::Volume>& volume,
                                                      const std::u16string& native,
                                                      std::initializer_list<LanguageText> texts = {})
{
    auto s = com::make<VocarySrv::TranslateString>();
    s->put_NativeString(native);
    volume->get_TranslationTable()->Add(s);
    for (const auto& [id, text] : texts)
        s->get_VocaryText()->put_Text(com::Variant(id), text);
    return s;
}

// Each test starts with a fresh run-time component whose user language is English (United States), no spy
// link, and a form shown on the offscreen screen.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VocaryX::ProcessState& state = VocaryX::ProcessState::instance();
        state.reset();
        state.setRemoteControl(false);
        state.setDebugMessage(false);
        state.setUserLanguage(0x0409);
        form = std::make_unique<QWidget>();
        form->resize(400, 300);
    }
    void TearDown() override
    {
        form.reset();
        VocaryX::ProcessState::instance().reset();
    }

    // A text of the studio's user-interface volume in English (United States); give them before the
    // controls are made, as a studio loads its dictionary first.
    static void studioText(const std::string& key, const std::string& text, uint16_t langID = 0x0409)
    {
        VocaryX::ProcessState::instance()
            .textStore()
            .GetOrCreateSection(utf8(VocaryUI::kStudioVolume), langID)
            .SetKey(key, text);
    }

    // Places a control of class T on the form, sized and shown.
    template <class T>
    T* place(int width = 300, int height = 200)
    {
        auto* control = new T(form.get());
        control->setGeometry(0, 0, width, height);
        form->show();
        control->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return control;
    }

    std::unique_ptr<QWidget> form;
    qtp::ScriptedPrompt prompts;
};

// The project database of the test program: an empty one in a folder of its own, opened once as the
// thread's connection (a thread takes one connection only), so that volumes, projects and packages stored
// there announce their changes. Each test takes the database empty: what it stored is deleted as its
// fixture goes, so tests run one after another in one program see none of each other's rows.
class ProjectDatabase {
public:
    ProjectDatabase() { static const Folder shared; }
    ProjectDatabase(const ProjectDatabase&) = delete;
    ProjectDatabase& operator=(const ProjectDatabase&) = delete;
    ~ProjectDatabase()
    {
        auto helper = com::make<VocarySrv::VocarySrvHelper>();
        for (const auto& project : helper->get_SystemProjects()->snapshot())
            EXPECT_TRUE(project->Delete());
        for (const auto& volume : helper->get_SystemVolumes()->snapshot())
            EXPECT_TRUE(volume->Delete());
    }

private:
    struct Folder {
        Folder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "vocary-ui-db-XXXXXX").string();
            if (::mkdtemp(pattern.data()))
                path = pattern;
            tools::makeDatabase(path / "VocaryDat.db");
            com::make<VocarySrv::VocarySrvHelper>()->put_ConnectionString(
                u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                com::fromUtf8((path / "VocaryDat.db").string()) + u";");
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
};

// Records the events of one control as text lines.
struct EventLog {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    size_t count(const std::string& line) const
    {
        size_t n = 0;
        for (const auto& l : lines)
            n += l == line;
        return n;
    }
    void clear() { lines.clear(); }
};

// Late-bound calls by dispatch id, as the studio makes them.
inline com::Variant lateGet(com::Object& o, int32_t dispid)
{
    com::Args none;
    return com::invoke(o, dispid, typelib::Get, none);
}
inline void latePut(com::Object& o, int32_t dispid, com::Variant value)
{
    com::Args args{std::move(value)};
    com::invoke(o, dispid, typelib::Put, args);
}
inline void latePutRef(com::Object& o, int32_t dispid, com::Variant value)
{
    com::Args args{std::move(value)};
    com::invoke(o, dispid, typelib::PutRef, args);
}
inline com::Variant lateCall(com::Object& o, int32_t dispid, com::Args args = {})
{
    return com::invoke(o, dispid, typelib::Method, args);
}

// Subscribes to a control's events late, as the studio does: each event is logged as its dispatch id.
inline com::ScopedConnection logLateEvents(com::Object& o, EventLog& log)
{
    return o.eventHub().connect([&log](int32_t dispid, std::vector<com::Variant>& args) {
        std::string line = "event " + std::to_string(dispid);
        for (const com::Variant& a : args)
            line += a.isObject() ? (a.obj() ? " object" : " nothing") : " " + utf8(a.toString());
        log.add(line);
    });
}

} // namespace uitest

#include "VocaryUI/ListView.h"
#include "common/KelbListView/KelbListView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace uitest {

// The centre of a row's check box, in the list's viewport, where the row's indentation puts it.
inline QPoint checkBoxOf(VocaryUI::ListView* list, VocaryUI::ListItem* row)
{
    list->scrollToItem(row);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(row);
    option.rect.setLeft(option.rect.left() + KelbListView::ItemIndent(row) * list->iconSize().width());
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = list;
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

// A point on a row's text, well away from its check box.
inline QPoint textOf(VocaryUI::ListView* list, VocaryUI::ListItem* row)
{
    list->scrollToItem(row);
    QRect r = list->visualItemRect(row);
    return {r.left() + 80, r.center().y()};
}

// Opens a combo's list and clicks its entry at index, as a user picks it.
inline void chooseInPopup(QComboBox* combo, int index)
{
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* popup = combo->view();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    QPoint centre = popup->visualRect(popup->model()->index(index, 0)).center();
    // The popup takes a release as a pick only after the mouse moved over it: a cursor left on that very
    // spot by an earlier pick would not move.
    QTest::mouseMove(popup->viewport(), centre + QPoint(popup->viewport()->width() / 4, 0));
    QTest::mouseMove(popup->viewport(), centre);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, centre);
}

inline void clickCheckBox(VocaryUI::ListView* list, VocaryUI::ListItem* row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkBoxOf(list, row));
}

// A double click at a point of the list's viewport, with the cursor there, as a user makes it: a widget
// gets a press and a release before the double click (QTest's double click alone sends none).
inline void doubleClickAt(VocaryUI::ListView* list, QPoint point)
{
    QCursor::setPos(list->viewport()->mapToGlobal(point));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
}

} // namespace uitest
