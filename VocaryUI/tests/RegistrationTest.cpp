// The library registers its controls and creates each by its ProgID; the package editor, made so at run
// time as the studio's package dialog makes it, is placed on a form and driven by dispatch id only.
#include "ControlTestSupport.h"

#include "VocarySrv/Package.h"
#include "VocaryUI/UserControl.h"
#include "platform/com/Activation.h"
#include "platform/com/Registry.h"

#include <QLineEdit>

extern "C" {
com::HRESULT DllRegisterServer();
com::HRESULT DllUnregisterServer();
com::HRESULT DllCanUnloadNow();
}

namespace uitest {
namespace {

class RegistrationTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_EQ(DllRegisterServer(), com::S_OK);
    }
    void TearDown() override
    {
        DllUnregisterServer();
        ControlTest::TearDown();
    }
};

TEST_F(RegistrationTest, EveryControlIsCreatedByItsProgID)
{
    for (const typelib::ClassDef& cls : VocaryUI::tlb::kClasses) {
        const std::u16string progId = u"VocaryUI." + com::fromUtf8(cls.name);
        SCOPED_TRACE(utf8(progId));
        EXPECT_EQ(com::Registry::value(progId + u"\\CurVer"), progId + u".1");
        com::Ref<com::Object> made = com::createObject(progId);
        auto* control = dynamic_cast<VocaryUI::UserControl*>(made.get());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->classDef().name, cls.name);
        EXPECT_EQ(control->objectName().toStdString(), cls.name);
        // Every member of its interface is reached late by name, under the dispatch id of the library.
        for (const typelib::MemberDef& member : cls.defaultInterface->members)
            EXPECT_EQ(com::dispidOf(*made, com::fromUtf8(member.name)), member.dispid) << member.name;
    }
}

TEST_F(RegistrationTest, APackageEditorMadeAtRunTimeIsUsableAtOnceAndEditsItsPackage)
{
    com::Ref<com::Object> edit = com::createObject(u"VocaryUI.DictFileEdit");
    // Changed and Locked start false, before the control is placed anywhere.
    EXPECT_FALSE(lateGet(*edit, 0x40030000).toBool());
    EXPECT_FALSE(lateGet(*edit, 0x40030001).toBool());

    auto* widget = dynamic_cast<QWidget*>(edit.get());
    ASSERT_NE(widget, nullptr);
    widget->setParent(form.get());
    widget->setGeometry(0, 0, 360, 200);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(DllCanUnloadNow(), com::S_FALSE);

    auto pak = com::make<VocarySrv::Package>();
    pak->put_Name(u"Demo");
    pak->put_File(u"\\..\\Demo[LangID].txt");
    latePutRef(*edit, 0x68030003, com::Variant(pak));
    EXPECT_EQ(lateGet(*edit, 0x68030001).toString(), u"\\..\\Demo[LangID].txt");
    EXPECT_FALSE(lateGet(*edit, 0x40030000).toBool());

    auto* name = widget->findChild<QLineEdit*>(QStringLiteral("txtName"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_S);
    EXPECT_TRUE(lateGet(*edit, 0x40030000).toBool());
    lateCall(*edit, 0x60030005);
    EXPECT_EQ(pak->get_Name(), u"Demos");

    // The form owns the placed control: when the form goes, so does the control, and the library may go.
    edit = nullptr;
    form.reset();
    EXPECT_EQ(DllCanUnloadNow(), com::S_OK);
}

TEST_F(RegistrationTest, AnUnregisteredControlCannotBeCreated)
{
    ASSERT_EQ(DllUnregisterServer(), com::S_OK);
    EXPECT_FALSE(com::Registry::keyExists(u"VocaryUI.DictFileEdit"));
    try {
        com::createObject(u"VocaryUI.DictFileEdit");
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::CannotCreateObject);
    }
}

} // namespace
} // namespace uitest
