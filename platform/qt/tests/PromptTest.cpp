/*
 * Tests the prompt service. Making a ScriptedPrompt installs it as prompts(), and its destruction
 * brings back the service that was there before. While installed, it answers message boxes and
 * input boxes from queues, records every prompt in call order, and runs queued handlers for modal
 * dialogs. The Qt service's ShowModal returns once the dialog hides itself.
 */
#include "platform/qt/Prompt.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(PromptTest, ScriptedPromptRecordsAnswersAndRestoresTheQtService)
{
    qtp::Prompt* before = &qtp::prompts();
    {
        qtp::ScriptedPrompt script;
        EXPECT_EQ(&qtp::prompts(), &script);
        script.msgBoxAnswers = {qtp::mb::No};
        script.textAnswers = {u"typed"};
        EXPECT_EQ(qtp::prompts().MsgBox(u"Comfirm delete?", qtp::mb::YesNo | qtp::mb::Question, u"Delete"),
                  qtp::mb::No);
        // With the answer queue empty, an OK-only box answers OK.
        EXPECT_EQ(qtp::prompts().MsgBox(u"Done", qtp::mb::OKOnly, u"Info"), qtp::mb::OK);  // empty queue
        EXPECT_EQ(qtp::prompts().InputBox(u"Name:", u"New", u"x"), u"typed");
        // With no typed answer left, the input box returns an empty string.
        EXPECT_EQ(qtp::prompts().InputBox(u"Name:", u"New", u"x"), u"");
        // Four records in call order: two message boxes, then two input boxes, so index 2 is the
        // first InputBox.
        ASSERT_EQ(script.records.size(), 4u);
        EXPECT_EQ(script.records[0].text, u"Comfirm delete?");
        EXPECT_EQ(script.records[0].title, u"Delete");
        EXPECT_EQ(script.records[0].buttons, qtp::mb::YesNo | qtp::mb::Question);
        EXPECT_EQ(script.records[2].kind, qtp::ScriptedPrompt::Kind::InputBox);

        qtp::prompts().ClipboardSetText(u"{GUID}");
        EXPECT_EQ(qtp::prompts().ClipboardGetText(), u"{GUID}");
        qtp::prompts().ClipboardClear();
        EXPECT_EQ(qtp::prompts().ClipboardGetText(), u"");
    }
    EXPECT_EQ(&qtp::prompts(), before);
}

TEST(PromptTest, ScriptedModalRunsTheHandlerAndGivesTheDialogsResult)
{
    qtp::ScriptedPrompt script;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("OptionFrm"));
    script.modalHandlers.push_back([](QDialog& d) { d.accept(); });
    EXPECT_EQ(qtp::prompts().ShowModal(dialog), QDialog::Accepted);
    // The single handler was used up; with none left, the dialog is neither accepted nor rejected
    // by anyone and gives Rejected.
    EXPECT_EQ(qtp::prompts().ShowModal(dialog), QDialog::Rejected);  // nobody pressed anything
    ASSERT_EQ(script.records.size(), 2u);
    // For a modal dialog, the record's text holds the dialog's object name.
    EXPECT_EQ(script.records[0].text, u"OptionFrm");
    EXPECT_FALSE(dialog.isVisible());
}

TEST(PromptTest, QtModalEndsWhenTheDialogHidesItself)
{
    QDialog dialog;
    // A zero-time timer fires only once ShowModal's loop runs, and the hide it does ends that loop
    // with Rejected.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.hide(); });
    EXPECT_EQ(qtp::prompts().ShowModal(dialog), QDialog::Rejected);
}

} // namespace
