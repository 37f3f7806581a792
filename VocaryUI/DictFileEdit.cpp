/*
 * Implements the package editor: three labelled text boxes at fixed pixel places, filled from a
 * Package by Query and written back by Archive. Every box's change signal goes to boxChanged,
 * which marks the control Changed unless Locked is set. Query clears both flags after filling the
 * boxes, so afterwards only new edits count. resizeEvent widens the children through
 * UserControl_Resize. members() gives the host each property and method by name.
 */
#include "VocaryUI/DictFileEdit.h"

#include "VocaryUI/Errors.h"
#include "interfaces/VocaryUI.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace VocaryUI {

namespace {

// The designed places of the children, in pixels: each label above its box.
constexpr int kLeft = 8;
constexpr int kLabelHeight = 16;
constexpr int kLineHeight = 22;
constexpr int kDescriptionHeight = 64;

// Creates a widget of the given type under parent and gives it its object name.
template <class Widget>
Widget* child(const char* name, QWidget* parent)
{
    auto* w = new Widget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

DictFileEdit::DictFileEdit(QWidget* parent) : TranslatedControl(tlb::classNamed("DictFileEdit"), parent)
{
    lblName = child<QLabel>("lblName", this);
    lblName->setText(QStringLiteral("Name"));
    txtName = child<QLineEdit>("txtName", this);
    lblPath = child<QLabel>("lblPath", this);
    lblPath->setText(QStringLiteral("Path"));
    txtPath = child<QLineEdit>("txtPath", this);
    lblDescription = child<QLabel>("lblDescription", this);
    lblDescription->setText(QStringLiteral("Description"));
    txtDescription = child<QPlainTextEdit>("txtDescription", this);
    txtDescription->setTabChangesFocus(true);

    // Each label over its box. With y starting at 8: Name's label sits at 8 and its box at 26.
    // Path's label sits at 56 and its box at 74. Description's label sits at 104 and its box at
    // 122. y ends at 194, which becomes the control's height.
    int y = 8;
    for (auto [label, box, height] : {std::tuple<QWidget*, QWidget*, int>{lblName, txtName, kLineHeight},
                                      {lblPath, txtPath, kLineHeight},
                                      {lblDescription, txtDescription, kDescriptionHeight}}) {
        label->setGeometry(kLeft, y, 200, kLabelHeight);
        y += kLabelHeight + 2;
        box->setGeometry(kLeft, y, 200, height);
        y += height + 8;
    }
    resize(300, y);

    connect(txtName, &QLineEdit::textChanged, this, &DictFileEdit::boxChanged);
    connect(txtPath, &QLineEdit::textChanged, this, &DictFileEdit::boxChanged);
    connect(txtDescription, &QPlainTextEdit::textChanged, this, &DictFileEdit::boxChanged);
}

DictFileEdit::~DictFileEdit() = default;

void DictFileEdit::putref_Package(const com::Ref<VocarySrv::Package>& package)
{
    // Locked is raised before Query; Query itself lowers it again at its end.
    Locked = true;
    package_ = package;
    Query();
}

void DictFileEdit::Query()
{
    // objectNotSet raises 91 and does not return, so the package is never used when null.
    if (!package_)
        err::objectNotSet();
    put_PublishName(package_->get_Name());
    put_Path(package_->get_File());
    put_Description(package_->get_Description());
    // Cleared after the three setters. Their textChanged signals reach boxChanged directly, so the
    // filling itself never leaves Changed true.
    Changed = false;
    Locked = false;
    // Translation runs last, once the boxes hold the package's values.
    TranslateStep();
}

void DictFileEdit::Archive()
{
    if (!package_)
        err::objectNotSet();
    package_->put_File(get_Path());
    package_->put_Name(get_PublishName());
    package_->put_Description(get_Description());
}

std::u16string DictFileEdit::get_PublishName() const
{
    return txtName->text().toStdU16String();
}

void DictFileEdit::put_PublishName(const std::u16string& value)
{
    txtName->setText(QString::fromStdU16String(value));
}

std::u16string DictFileEdit::get_Path() const
{
    return txtPath->text().toStdU16String();
}

void DictFileEdit::put_Path(const std::u16string& value)
{
    txtPath->setText(QString::fromStdU16String(value));
}

std::u16string DictFileEdit::get_Description() const
{
    return txtDescription->toPlainText().toStdU16String();
}

void DictFileEdit::put_Description(const std::u16string& value)
{
    txtDescription->setPlainText(QString::fromStdU16String(value));
}

void DictFileEdit::UserControl_Resize()
{
    // Worked case: if 200 twips come to 13 pixels, a 300-pixel-wide control gives a child at x 8 a
    // width of 300 − 8 − 13 = 279.
    const int margin = TwipsToPixelsX(200);
    for (QWidget* w : {static_cast<QWidget*>(lblName), static_cast<QWidget*>(txtName),
                       static_cast<QWidget*>(lblPath), static_cast<QWidget*>(txtPath),
                       static_cast<QWidget*>(lblDescription), static_cast<QWidget*>(txtDescription)})
        w->resize(std::max(0, width() - w->x() - margin), w->height());
}

void DictFileEdit::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first; then the children follow the new width.
    TranslatedControl::resizeEvent(event);
    guarded([this] { UserControl_Resize(); });
}

void DictFileEdit::boxChanged()
{
    // While Locked, edits leave Changed as it is.
    if (!Locked)
        Changed = true;
}

const com::MemberTable* DictFileEdit::members() const
{
    // Built once, on the first call, and shared by every instance. Each name maps to a getter,
    // setter, reference setter or method that the host reaches by that name.
    static const com::MemberTable table = com::MemberTableBuilder<DictFileEdit>(&tlb::kDictFileEdit)
                                              .get("Changed", &DictFileEdit::get_Changed)
                                              .put("Changed", &DictFileEdit::put_Changed)
                                              .get("Locked", &DictFileEdit::get_Locked)
                                              .put("Locked", &DictFileEdit::put_Locked)
                                              .get("Package", &DictFileEdit::get_Package)
                                              .putref("Package", &DictFileEdit::putref_Package)
                                              .method("Query", &DictFileEdit::Query)
                                              .method("Archive", &DictFileEdit::Archive)
                                              .get("PublishName", &DictFileEdit::get_PublishName)
                                              .put("PublishName", &DictFileEdit::put_PublishName)
                                              .get("Path", &DictFileEdit::get_Path)
                                              .put("Path", &DictFileEdit::put_Path)
                                              .get("Description", &DictFileEdit::get_Description)
                                              .put("Description", &DictFileEdit::put_Description)
                                              .method("UserControl_Resize", &DictFileEdit::UserControl_Resize)
                                              .build();
    return &table;
}

} // namespace VocaryUI
