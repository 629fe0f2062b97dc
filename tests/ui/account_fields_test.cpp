// The "Mail account" dialog's fields, as both windows use them: from a remembered address, the
// port when the security changes, and the address or the problem when OK is pressed.
#include "ui/account_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "texts/scoped_language.h"

namespace vandrel {
namespace {

using Top = std::vector<std::string>;

TEST(AccountFieldsTest, FieldsOfARememberedAddress) {
  const struct {
    const char* address;
    AccountFields expected;
  } cases[] = {
      {"imaps://ann@mail.example.org", {"mail.example.org", "993", "ann", ImapSecurity::kTls}},
      {"imap://me%40example.org@mail.example.org:1143/Old/Mail",
       {"mail.example.org", "1143", "me@example.org", ImapSecurity::kStartTls, Top{"Old", "Mail"}}},
      {"imap://ann@mail.example.org", {"mail.example.org", "143", "ann", ImapSecurity::kStartTls}},
      {"imaps://ann@[2001:db8::1]:994", {"2001:db8::1", "994", "ann", ImapSecurity::kTls}},
      // What does not parse starts empty, with the first choice of security.
      {"", {}},
      {"/home/ann/Mail/calypso.mbx", {}},
      {"imaps://ann:secret@mail.example.org", {}},
      {"imaps://mail.example.org", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FieldsOfAddress(c.address), c.expected) << c.address;
  EXPECT_EQ(AccountFields{}.server, "");
  EXPECT_EQ(AccountFields{}.user, "");
  EXPECT_EQ(AccountFields{}.port, "993");
}

TEST(AccountFieldsTest, ThePortFollowsTheSecurityOnlyWhileItIsTheDefault) {
  constexpr ImapSecurity kTls = ImapSecurity::kTls;
  constexpr ImapSecurity kStartTls = ImapSecurity::kStartTls;
  const struct {
    const char* port;
    ImapSecurity from;
    ImapSecurity to;
    const char* expected;
  } cases[] = {
      {"993", kTls, kStartTls, "143"},   {"143", kStartTls, kTls, "993"},
      {"", kTls, kStartTls, "143"},      {" 993 ", kTls, kStartTls, "143"},
      {"1143", kStartTls, kTls, "1143"}, {"143", kTls, kStartTls, "143"},
      {"993", kStartTls, kTls, "993"},   {"0993", kTls, kStartTls, "143"},
      {"99a", kTls, kStartTls, "99a"},   {"993", kTls, kTls, "993"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PortAfterSecurityChange(c.port, c.from, c.to), c.expected)
        << "\"" << c.port << "\" " << int(c.from) << "->" << int(c.to);
  }
}

TEST(AccountFieldsTest, OkGivesTheAddressOrWhatToCorrect) {
  const AccountFields good{"mail.example.org", "993", "ann", ImapSecurity::kTls};
  const auto with = [&good](auto change) {
    AccountFields fields = good;
    change(fields);
    return fields;
  };
  const struct {
    const char* what;
    AccountFields fields;
    const char* password;
    bool passwordNeeded;
    const char* address;  // empty: a problem
    AccountField field;
    const char* problem;
  } cases[] = {
      {"plain", good, "", false, "imaps://ann@mail.example.org/Calypso", AccountField::kNone, ""},
      {"password given", good, "pw", true, "imaps://ann@mail.example.org/Calypso",
       AccountField::kNone, ""},
      {"STARTTLS, its own port", with([](AccountFields& f) {
         f.security = ImapSecurity::kStartTls;
         f.port = "143";
       }),
       "", false, "imap://ann@mail.example.org/Calypso", AccountField::kNone, ""},
      {"another port", with([](AccountFields& f) { f.port = "1993"; }), "", false,
       "imaps://ann@mail.example.org:1993/Calypso", AccountField::kNone, ""},
      {"user with @ and spaces around the fields", with([](AccountFields& f) {
         f.user = " me@example.org\n";
         f.server = " mail.example.org ";
         f.port = " 993";
       }),
       "", false, "imaps://me%40example.org@mail.example.org/Calypso", AccountField::kNone, ""},
      {"top kept", with([](AccountFields& f) {
         f.top = {"Old", "Mail 2"};
       }),
       "", false, "imaps://ann@mail.example.org/Old/Mail%202", AccountField::kNone, ""},
      {"IPv6 server", with([](AccountFields& f) { f.server = "[2001:db8::1]"; }), "", false,
       "imaps://ann@[2001:db8::1]/Calypso", AccountField::kNone, ""},
      {"no server", with([](AccountFields& f) { f.server = "  "; }), "pw", true, "",
       AccountField::kServer, "Name the server."},
      {"server with a port", with([](AccountFields& f) { f.server = "mail.example.org:993"; }), "",
       false, "", AccountField::kServer,
       "Give the port in its own field, not after the server's name."},
      {"server as a URL", with([](AccountFields& f) { f.server = "imaps://mail.example.org"; }), "",
       false, "", AccountField::kServer,
       "The server's name cannot hold spaces, \"/\", \"\\\", \"@\" or brackets."},
      {"server with a space", with([](AccountFields& f) { f.server = "mail example.org"; }), "",
       false, "", AccountField::kServer,
       "The server's name cannot hold spaces, \"/\", \"\\\", \"@\" or brackets."},
      {"server with @", with([](AccountFields& f) { f.server = "ann@mail.example.org"; }), "",
       false, "", AccountField::kServer,
       "The server's name cannot hold spaces, \"/\", \"\\\", \"@\" or brackets."},
      {"no port", with([](AccountFields& f) { f.port = ""; }), "", false, "", AccountField::kPort,
       "The port is a number from 1 to 65535."},
      {"port 0", with([](AccountFields& f) { f.port = "0"; }), "", false, "", AccountField::kPort,
       "The port is a number from 1 to 65535."},
      {"port too high", with([](AccountFields& f) { f.port = "65536"; }), "", false, "",
       AccountField::kPort, "The port is a number from 1 to 65535."},
      {"port not a number", with([](AccountFields& f) { f.port = "99 3"; }), "", false, "",
       AccountField::kPort, "The port is a number from 1 to 65535."},
      {"port negative", with([](AccountFields& f) { f.port = "-993"; }), "", false, "",
       AccountField::kPort, "The port is a number from 1 to 65535."},
      {"no user", with([](AccountFields& f) { f.user = ""; }), "pw", true, "", AccountField::kUser,
       "Name the user."},
      {"user with a tab inside", with([](AccountFields& f) { f.user = "a\tb"; }), "", false, "",
       AccountField::kUser, "The user name cannot hold control characters."},
      {"no password for a run", good, "", true, "", AccountField::kPassword, "Type the password."},
      {"the server is asked for first", AccountFields{}, "", true, "", AccountField::kServer,
       "Name the server."},
  };
  for (const auto& c : cases) {
    const AccountCheck check = CheckAccount(c.fields, c.password, c.passwordNeeded);
    EXPECT_EQ(check.address, c.address) << c.what;
    EXPECT_EQ(check.field, c.field) << c.what;
    EXPECT_EQ(check.problem, c.problem) << c.what;
    if (!check.address.empty()) {
      // The window shows and remembers the address, and reads it back at the next start.
      AccountFields back = FieldsOfAddress(check.address);
      EXPECT_EQ(CheckAccount(back, "", false).address, check.address) << c.what;
      EXPECT_EQ(check.address.find("pw"), std::string::npos) << c.what;
    }
  }
}

// In German the problems are German, and the address, which is data, is the same.
TEST(AccountFieldsTest, ProblemsInGermanAddressesAlike) {
  const ScopedLanguage german(Language::kGerman);
  const struct {
    AccountFields fields;
    const char* problem;
  } cases[] = {
      {{"imaps://mail.example.org", "993", "ann"},
       "Der Name des Servers darf keine Leerzeichen, \xE2\x80\x9E/\xE2\x80\x9C, "
       "\xE2\x80\x9E\\\xE2\x80\x9C, \xE2\x80\x9E@\xE2\x80\x9C oder Klammern enthalten."},
      {{"mail.example.org", "0", "ann"}, "Der Port ist eine Zahl von 1 bis 65535."},
      {{"mail.example.org", "993", "ann"}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckAccount(c.fields, "", false).problem, c.problem) << c.fields.server;
  EXPECT_EQ(CheckAccount({"mail.example.org", "993", "ann"}, "", false).address,
            "imaps://ann@mail.example.org/Calypso");
}

}  // namespace
}  // namespace vandrel
