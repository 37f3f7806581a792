/*
 * Parses a connection string of key=value pairs separated by ";" into a list of pairs kept in
 * their written order, and writes values back in a form the parser reads unchanged. parse takes
 * turns calling readKey and readValue, each of which moves a shared position past what it read.
 * Lookups go through find, which searches from the last pair back, so when a key appears twice the
 * later one wins. secrets picks the values of password-like keys so that Connection::Open can mask
 * them in the error texts it raises.
 */
#include "platform/db/ConnectionString.h"

#include "platform/db/Errors.h"
#include "platform/db/Names.h"

namespace db {

namespace {

[[noreturn]] void raiseMalformed()
{
    raiseError(err::ProviderFailure, u"The connection string is not in the form key=value;.");
}

// Reads the text from `pos` up to an "=" that is not doubled; "==" yields one "=".
std::u16string readKey(std::u16string_view text, size_t& pos)
{
    // Example: at "a==b=c" the doubled "=" adds one "=", the single "=" ends the key, and the
    // result is "a=b" with pos on "c".
    std::u16string key;
    while (pos < text.size()) {
        char16_t c = text[pos];
        // A ";" before any lone "=" is malformed.
        if (c == u';')
            raiseMalformed();  // a key without a value
        if (c == u'=') {
            if (pos + 1 < text.size() && text[pos + 1] == u'=') {
                key += u'=';
                pos += 2;
                continue;
            }
            // Steps over the "=", so readValue starts at the value's first character.
            ++pos;
            return std::u16string(trimBlanks(key));
        }
        key += c;
        ++pos;
    }
    // Reaching the end of the text with no lone "=" is also malformed.
    raiseMalformed();
}

// Reads a value from `pos` up to the ";" that ends it (or the end of the text) and steps over that ";".
std::u16string readValue(std::u16string_view text, size_t& pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    // A value that opens with a quote may hold ";" and blanks, and a doubled quote inside stands
    // for one: "'it''s'" reads as "it's".
    if (pos < text.size() && (text[pos] == u'"' || text[pos] == u'\'')) {
        char16_t quote = text[pos++];
        std::u16string value;
        for (;;) {
            if (pos >= text.size())
                raiseMalformed();  // unclosed quote
            char16_t c = text[pos++];
            if (c != quote) {
                value += c;
                continue;
            }
            if (pos < text.size() && text[pos] == quote) {
                value += quote;
                ++pos;
                continue;
            }
            break;
        }
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        if (pos < text.size() && text[pos] != u';')
            raiseMalformed();  // text after the closing quote
        // Steps over the ";" or, at the end of the text, to one past its size; either way parse's
        // loop test then ends or continues correctly.
        ++pos;
        return value;
    }
    // An unquoted value runs to the next ";" and loses its outer blanks, so it can never contain
    // ";" itself.
    size_t end = text.find(u';', pos);
    if (end == std::u16string_view::npos)
        end = text.size();
    std::u16string value(trimBlanks(text.substr(pos, end - pos)));
    pos = end + 1;
    return value;
}

} // namespace

ConnectionString ConnectionString::parse(std::u16string_view text)
{
    ConnectionString result;
    size_t pos = 0;
    while (pos < text.size()) {
        // Empty pairs (";;", a trailing ";", blanks) are allowed and mean nothing.
        if (isBlank(text[pos]) || text[pos] == u';') {
            ++pos;
            continue;
        }
        std::u16string key = readKey(text, pos);
        // A text such as "=x" gives an empty key, which is malformed.
        if (key.empty())
            raiseMalformed();
        std::u16string value = readValue(text, pos);
        result.pairs_.emplace_back(std::move(key), std::move(value));
    }
    return result;
}

const std::pair<std::u16string, std::u16string>* ConnectionString::find(std::u16string_view key) const
{
    // Searching from the back lets a later duplicate key override an earlier one.
    for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it) {
        if (sameName(it->first, key))
            return &*it;
    }
    return nullptr;
}

bool ConnectionString::contains(std::u16string_view key) const
{
    return find(key) != nullptr;
}

std::u16string ConnectionString::value(std::u16string_view key) const
{
    const auto* pair = find(key);
    return pair ? pair->second : std::u16string();
}

std::vector<std::u16string> ConnectionString::secrets() const
{
    std::vector<std::u16string> out;
    for (const auto& [key, value] : pairs_) {
        std::u16string folded;
        for (char16_t c : key)
            folded += (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
        // Keys are folded to ASCII lowercase first, so "Password", "DBPassword" or "PWD" all
        // count; empty values are skipped so nothing is masked for them.
        bool secret = folded.find(u"password") != std::u16string::npos || folded == u"pwd";
        if (secret && !value.empty())
            out.push_back(value);
    }
    return out;
}

std::u16string ConnectionString::quote(std::u16string_view value)
{
    // A leading "=" would read as the doubled "=" of a key.
    bool plain = value.find_first_of(u";\"'") == std::u16string_view::npos &&
                 (value.empty() || (!isBlank(value.front()) && !isBlank(value.back()) && value.front() != u'='));
    if (plain)
        return std::u16string(value);
    // Double quotes are always used, and each inner double quote is doubled, matching readValue's
    // rule.
    std::u16string out = u"\"";
    for (char16_t c : value) {
        out += c;
        if (c == u'"')
            out += u'"';
    }
    out += u'"';
    return out;
}

} // namespace db
