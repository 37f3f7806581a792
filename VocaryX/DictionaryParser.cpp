#include "VocaryX/DictionaryParser.h"

#include "VocaryX/Fold.h"

namespace VocaryX {

namespace {
constexpr std::string_view kBlockOpen = "<!--";
constexpr std::string_view kBlockClose = "-->";
} // namespace

void DictionaryParser::line(std::string_view text)
{
    if (isSectionHeader(text)) {
        endBlock();
        sectionName_ = folded(text);
        section_ = &openSection_(sectionName_);
        return;
    }
    if (!section_)
        return;
    if (inBlock_)
        blockLine(text);
    else
        entry(text);
}

void DictionaryParser::finish() { endBlock(); }

void DictionaryParser::entry(std::string_view text)
{
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return;
    const std::string_view key = text.substr(0, equals);
    const std::string_view value = text.substr(equals + 1);
    if (value.find(kBlockOpen) == std::string_view::npos) {
        section_->SetKey(key, value);
        return;
    }
    // What follows "=" on the opening line belongs to no value.
    inBlock_ = true;
    blockEmpty_ = true;
    blockKey_.assign(key);
    blockValue_.clear();
}

void DictionaryParser::blockLine(std::string_view text)
{
    if (text.find(kBlockClose) != std::string_view::npos) {
        endBlock();
        return;
    }
    if (!blockEmpty_)
        blockValue_ += "\r\n";
    blockValue_ += text;
    blockEmpty_ = false;
}

void DictionaryParser::endBlock()
{
    if (!inBlock_)
        return;
    inBlock_ = false;
    section_->SetKey(blockKey_, blockValue_);
}

} // namespace VocaryX
