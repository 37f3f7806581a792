/*
 * Builds the tip dialog and reads from the configuration whether tips show at start-up and which
 * tip was last shown. When the dialog is shown, it fills its list from the translator's numbered
 * tips and advances to the next one. OK writes both settings back and saves the configuration
 * before closing.
 */
#include "VocaryStd/TipFrm.h"

#include "VocaryStd/Studio.h"
#include "VocaryStd/StudioIcons.h"
#include "VocaryStd/XmlCfg.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"
#include "platform/com/Variant.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace VocaryStd {

namespace {

// "TRUE" or "FALSE" in any letter case, or a number (non-zero is true); otherwise the value stays.
void readBoolean(const std::u16string& text, bool& value)
{
    QString t = QString::fromStdU16String(text).trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        value = true;
    else if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        value = false;
    else if (double number; com::parseNumber(text, number))
        value = number != 0;
}

void readInteger(const std::u16string& text, int& value)
{
    bool ok = false;
    const int number = QString::fromStdU16String(text).trimmed().toInt(&ok);
    // Text that is not a whole integer leaves the value as it was.
    if (ok)
        value = number;
}

template <class W>
W* named(QWidget* parent, const char* name, const char* text)
{
    auto* widget = new W(QString::fromUtf8(text), parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TipFrm::TipFrm(QWidget* parent, bool showIt) : StudioDialog(QStringLiteral("TipFrm"), parent), ShowIt(showIt)
{
    setWindowTitle(QString::fromUtf8("日积月累"));
    Picture1 = new PictureBox(studioIcon(QStringLiteral("tip")), 48, this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    lblDoYouKnow = named<QLabel>(this, "lblDoYouKnow", "您知道吗...");
    QFont bold = lblDoYouKnow->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lblDoYouKnow->setFont(bold);
    lblTipText = named<QLabel>(this, "lblTipText", "");
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblTipText->setMinimumSize(360, 120);
    chkLoadTipsAtStartup = named<QCheckBox>(this, "chkLoadTipsAtStartup", "在启动时显示提示(&S)");
    btnNextTip = named<QPushButton>(this, "btnNextTip", "下一条提示(&N)");
    btnOK = named<QPushButton>(this, "btnOK", "确定");
    btnOK->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Picture1, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblDoYouKnow, 0, 1);
    grid->addWidget(lblTipText, 1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(chkLoadTipsAtStartup);
    row->addStretch();
    row->addWidget(btnNextTip);
    row->addWidget(btnOK);
    grid->addLayout(row, 2, 0, 1, 2);
    connect(btnNextTip, &QPushButton::clicked, this, [this] { NextTip(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    // Without a stored value, tips show at start-up.
    bool startUp = true;
    readBoolean(XmlCfg::GetValue(u"Startup", u"ShowTipFrm"), startUp);
    // When nothing is stored, currentTip_ keeps its initial value; NextTip maps any out-of-range
    // value to 1.
    readInteger(XmlCfg::GetValue(u"Startup", u"CurrentTip"), currentTip_);
    // When the dialog was neither asked for nor set to show at start-up, the form stays without
    // tips and untranslated.
    if (!ShowIt && !startUp)
        return;
    loaded_ = true;
    chkLoadTipsAtStartup->setChecked(startUp);

    // Keys are read from 1 up to the first missing one, so with 1, 2 and 4 present only two tips
    // are loaded.
    for (int n = 1;; ++n) {
        std::u16string tip;
        if (!VocaryXWrapper::Find(translator(), u"TipOfTheDay" + QString::number(n).toStdU16String(), tip))
            break;
        tips_.append(QString::fromStdU16String(tip));
    }
    NextTip();
    finishLoad();
}

void TipFrm::NextTip()
{
    // A stored number out of range (below 0, past the tips, the largest integer) starts again at 1.
    currentTip_ = currentTip_ >= 0 && currentTip_ < tips_.size() ? currentTip_ + 1 : 1;
    DisplayCurrentTip();
}

void TipFrm::DisplayCurrentTip()
{
    // With no tips the label keeps its empty text.
    if (tips_.isEmpty())
        return;
    // currentTip_ counts from 1: with three tips and currentTip_ 3 the third is shown, and the
    // next NextTip wraps to 1.
    lblTipText->setText(tips_.value(currentTip_ - 1));
}

void TipFrm::btnOK_Click()
{
    // SaveConfig shows its own failure, so the dialog is accepted either way.
    XmlCfg::SetValue(u"Startup", u"ShowTipFrm", chkLoadTipsAtStartup->isChecked() ? u"TRUE" : u"FALSE");
    XmlCfg::SetValue(u"Startup", u"CurrentTip", QString::number(currentTip_).toStdU16String());
    SaveConfig();
    accept();
}

} // namespace VocaryStd
