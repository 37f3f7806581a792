/*
 * Implements the shared GUID, name and description editor. The constructor places three labelled
 * boxes in a grid. Each setter fills its box under quiet_, so the box's change signal does not
 * raise Change, and then announces its property. LoadFrom reads an object's three properties by
 * name through those setters. Only box changes that arrive while quiet_ is down raise Change.
 */
#include "VocaryUI/FieldsEdit.h"

#include "VocaryUI/Errors.h"
#include "VocaryUI/FlagScope.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace VocaryUI {

namespace {

QLabel* label(const char* name, const char* caption, QWidget* parent)
{
    auto* l = new QLabel(QString::fromLatin1(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

template <class Box>
Box* box(const char* name, QWidget* parent)
{
    auto* b = new Box(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Blanks (spaces) before and after a text go.
std::u16string trimBlanks(const std::u16string& s)
{
    // Only the space character counts as a blank, so tabs stay. For example, u"  ab " gives first
    // 2 and last 3, and substr(2, 2) is "ab". An empty text or one of spaces only gives an empty
    // result.
    size_t first = s.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    size_t last = s.find_last_not_of(u' ');
    return s.substr(first, last - first + 1);
}

} // namespace

FieldsEdit::FieldsEdit(const typelib::ClassDef& cls, QWidget* parent, std::string_view nameProperty)
    : TranslatedControl(cls, parent), nameProperty_(nameProperty)
{
    lblGUID = label("lblGUID", "GUID", this);
    txtGUID = box<QLineEdit>("txtGUID", this);
    lblName = label("lblName", "Name", this);
    txtName = box<QLineEdit>("txtName", this);
    lblDescription = label("lblDescription", "Description", this);
    txtDescription = box<QPlainTextEdit>("txtDescription", this);
    txtDescription->setTabChangesFocus(true);

    // The GUID on the first line beside its label; name and description below, each under its label.
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblGUID, 0, 0);
    layout->addWidget(txtGUID, 0, 1);
    layout->addWidget(lblName, 1, 0, 1, 2);
    layout->addWidget(txtName, 2, 0, 1, 2);
    layout->addWidget(lblDescription, 3, 0, 1, 2);
    layout->addWidget(txtDescription, 4, 0, 1, 2);
    // The description row and the second column take the extra space, so the description grows
    // with the control and the GUID box fills its row beside its label.
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);

    connect(txtGUID, &QLineEdit::textChanged, this, &FieldsEdit::boxChanged);
    connect(txtName, &QLineEdit::textChanged, this, &FieldsEdit::boxChanged);
    connect(txtDescription, &QPlainTextEdit::textChanged, this, &FieldsEdit::boxChanged);
}

FieldsEdit::~FieldsEdit() = default;

bool FieldsEdit::get_GUIDLocked() const
{
    return txtGUID->isReadOnly();
}

void FieldsEdit::put_GUIDLocked(bool value)
{
    txtGUID->setReadOnly(value);
}

std::u16string FieldsEdit::get_GUID() const
{
    return txtGUID->text().toStdU16String();
}

void FieldsEdit::put_GUID(const std::u16string& value)
{
    // quiet_ stays up through setText and PropertyChanged, and FlagScope lowers it even when one
    // of them raises.
    FlagScope quiet(quiet_);
    txtGUID->setText(QString::fromStdU16String(trimBlanks(value)));
    PropertyChanged("GUID");
}

std::u16string FieldsEdit::get_Description() const
{
    return txtDescription->toPlainText().toStdU16String();
}

void FieldsEdit::put_Description(const std::u16string& value)
{
    FlagScope quiet(quiet_);
    txtDescription->setPlainText(QString::fromStdU16String(value));
    PropertyChanged("Description");
}

std::u16string FieldsEdit::getName() const
{
    return txtName->text().toStdU16String();
}

void FieldsEdit::putName(const std::u16string& value)
{
    FlagScope quiet(quiet_);
    txtName->setText(QString::fromStdU16String(value));
    // Announced under the property name the derived control passed to the constructor.
    PropertyChanged(nameProperty_);
}

void FieldsEdit::LoadFrom(com::Object* object)
{
    // Raises 91 and returns nothing when no object is given.
    if (!object)
        err::objectNotSet();
    // The GUID goes through put_GUID, so its blanks are trimmed here as well.
    put_GUID(com::getProperty(*object, u"GUID").toString());
    putName(com::getProperty(*object, u"Name").toString());
    put_Description(com::getProperty(*object, u"Description").toString());
    TranslateStep();
}

void FieldsEdit::boxChanged()
{
    // The setters' FlagScope filters out changes made by code, so only other changes to the boxes
    // raise Change.
    if (!quiet_)
        guarded([this] { Change.raise(); });
}

} // namespace VocaryUI
