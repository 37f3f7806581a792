/*
 * Checks that ConnectionString parses a table of texts to the expected key values, refuses
 * malformed texts with the provider error and without echoing them, collects the password values,
 * and that quote() output parses back to the same value.
 */
#include "platform/db/ConnectionString.h"
#include "platform/db/Errors.h"

#include "TempFolder.h"
#include "platform/com/testing/ErrorOf.h"

#include <gtest/gtest.h>

using db::ConnectionString;
using com::testing::errorOf;

namespace {

// One lookup: the text to parse, the key asked for, and the value and presence expected.
struct ValueCase {
    std::u16string text;
    std::u16string key;
    std::u16string value;
    bool present;
};

TEST(ConnectionString, ValuesTable)
{
    // The cases cover blanks around keys and values, key letter case, quoted values with ";" and
    // doubled quotes inside, "==" in a key, the last repeat winning, an empty value and an absent
    // key; "a==b=c" gives key "a=b" with value "c".
    const ValueCase cases[] = {
        {u"Data Source=/a/b.db", u"Data Source", u"/a/b.db", true},
        {u"  data source =  /a/b.db  ;", u"DATA SOURCE", u"/a/b.db", true},
        {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.db;Persist Security Info=False", u"Persist Security Info",
         u"False", true},
        {u"Jet OLEDB:Database Password=s3cr;Data Source=x", u"jet oledb:database password", u"s3cr", true},
        {u"Data Source=\"/a;b/c.db\";Password=x", u"Data Source", u"/a;b/c.db", true},
        {u"Data Source=' spaced ' ;x=1", u"Data Source", u" spaced ", true},
        {u"Password=\"say \"\"hi\"\"\"", u"Password", u"say \"hi\"", true},
        {u"Password='it''s'", u"Password", u"it's", true},
        {u"Password=a\"b", u"Password", u"a\"b", true},  // a quote inside an unquoted value is plain text
        {u"a==b=c", u"a=b", u"c", true},
        {u"Data Source=first;DATA SOURCE=second", u"Data Source", u"second", true},
        {u"Password=", u"Password", u"", true},
        {u";;Data Source=x;;", u"Data Source", u"x", true},
        {u"Data Source=x", u"Password", u"", false},
        {u"", u"Data Source", u"", false},
    };
    for (const auto& c : cases) {
        // Names the case's text in any failure message.
        SCOPED_TRACE(com::toUtf8(c.text));
        ConnectionString s = ConnectionString::parse(c.text);
        EXPECT_EQ(s.contains(c.key), c.present);
        EXPECT_EQ(s.value(c.key), c.value);
    }
}

TEST(ConnectionString, MalformedTextIsRefusedWithoutRepeatingIt)
{
    const std::u16string cases[] = {
        u"Data Source",                          // no "="
        u"Data Source=x;Password secret",        // a pair without "="
        u"=secret",                              // no key
        u"Password='secret",                     // unclosed quote
        u"Password='secret'x;Data Source=a",     // text after the closing quote
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(com::toUtf8(text));
        EXPECT_EQ(errorOf([&] { ConnectionString::parse(text); }), db::err::ProviderFailure);
        std::u16string description = dbtest::descriptionOf([&] { ConnectionString::parse(text); });
        // Every malformed text contains the word secret, so finding it in the description would
        // show the input was echoed.
        EXPECT_EQ(description.find(u"secret"), std::u16string::npos);
        EXPECT_FALSE(description.empty());
    }
}

TEST(ConnectionString, SecretsAreThePasswordValues)
{
    ConnectionString s = ConnectionString::parse(
        u"Provider=p;Data Source=d;User ID=admin;Password=one;PWD=two;Jet OLEDB:Database Password='th;ree';"
        u"Jet OLEDB:New Database Password=;Persist Security Info=False");
    // The expected list leaves out the empty New Database Password value and keeps the values in
    // text order.
    EXPECT_EQ(s.secrets(), (std::vector<std::u16string>{u"one", u"two", u"th;ree"}));
}

TEST(ConnectionString, QuotedValuesReadBackUnchanged)
{
    const std::u16string values[] = {
        u"plain", u"", u"a;b", u"it's", u"say \"hi\"", u"both ' and \"", u" lead", u"trail ", u"=x=", u"Ünïcödé;",
    };
    for (const auto& v : values) {
        SCOPED_TRACE(com::toUtf8(v));
        // The Provider pair after the quoted value checks that quoting ends the value exactly
        // where it should.
        std::u16string text = u"Data Source=x;Password=" + ConnectionString::quote(v) + u";Provider=p";
        ConnectionString s = ConnectionString::parse(text);
        EXPECT_EQ(s.value(u"Password"), v);
        EXPECT_EQ(s.value(u"Provider"), u"p");
    }
    // A value that needs no quoting comes back unchanged.
    EXPECT_EQ(ConnectionString::quote(u"/plain/path.db"), u"/plain/path.db");
}

} // namespace
