/*
 * Looks texts up in a translator by keys built from tool and band names, and puts them into the
 * tools and bands. A key the translator does not find leaves the current text in place.
 */
#include "VocaryStd/VocaryXActiveBar.h"

#include "VocaryStd/Band.h"
#include "VocaryStd/Tool.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"

namespace VocaryStd {

namespace {

// text is changed only when Find succeeds, so callers keep their own text otherwise.
bool find(com::Object* translator, const QString& key, QString& text)
{
    std::u16string found;
    if (!VocaryXWrapper::Find(translator, key.toStdU16String(), found))
        return false;
    text = QString::fromStdU16String(found);
    return true;
}

} // namespace

void TranslateToolCaption(Tool& tool, com::Object* translator)
{
    QString text;
    // Only Button tools are translated; separators, forms and the other kinds keep their texts.
    if (tool.kind() == ToolKind::Button && find(translator, tool.name() + QStringLiteral(".Caption"), text))
        tool.setCaption(text);
}

void TranslateToolTip(Tool& tool, com::Object* translator)
{
    QString text;
    if (tool.kind() == ToolKind::Button && find(translator, tool.name() + QStringLiteral(".TooltipText"), text))
        tool.setToolTip(text);
}

void TranslateBandTools(Band& band, com::Object* translator)
{
    for (const auto& tool : band.tools())
        TranslateToolCaption(*tool, translator);
}

void TranslateBandToolTips(Band& band, com::Object* translator)
{
    for (const auto& tool : band.tools())
        TranslateToolTip(*tool, translator);
    QString text;
    // Beside the tips, the band caption comes from "<band>.Caption" here, unlike
    // TranslateBandCaption, which uses the bare band name.
    if (find(translator, band.name() + QStringLiteral(".Caption"), text))
        band.setCaption(text);
}

void TranslateBandCaption(Band& band, com::Object* translator)
{
    QString text;
    if (find(translator, band.name(), text))
        band.setCaption(text);
}

} // namespace VocaryStd
