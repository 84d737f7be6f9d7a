// The host's own page: which addresses it is, where the view may go, and what
// the document scheme answers.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <array>

#include "app/content_policy.hpp"
#include "app/navigation.hpp"
#include "app/own_origin.hpp"
#include "assets/document_response.hpp"
#include "case_name.hpp"

using namespace quillora::host;

namespace {

// One address and whether it counts as the program's own page.
struct AddressCase {
  const char* name;
  const char* address;
  bool own;
};

// Test listings and failures show the case, not its bytes.
void PrintTo(const AddressCase& test_case, std::ostream* out) { *out << test_case.address; }

class OwnPage : public testing::TestWithParam<AddressCase> {};

// The address is repeated in the failure message because the expected and actual values are only
// true or false.
TEST_P(OwnPage, ComparesSchemeAndHostOfTheParsedAddress) {
  EXPECT_EQ(is_own_page(GetParam().address), GetParam().own) << GetParam().address;
}

// Scheme and host are compared without regard to letter case, but the host is not unescaped:
// "localhos%74" would decode to "localhost" and is still refused. User information is refused on
// either side, even in "evil@localhost", where the host itself is right. A prefix match on the
// text would wrongly accept "localhost.evil.example".
INSTANTIATE_TEST_SUITE_P(Cases, OwnPage,
                         testing::Values(
                             // The page as this program serves it; path, query and fragment do not matter.
                             AddressCase{"entry", "quillora://localhost/index.html", true},
                             AddressCase{"noPath", "quillora://localhost", true},
                             AddressCase{"anyCase", "QUILLORA://LocalHost/x?y#z", true},
                             // A port is never served, and web views without custom schemes are not this program.
                             AddressCase{"port", "quillora://localhost:8080/", false},
                             AddressCase{"httpForm", "http://quillora.localhost/index.html", false},
                             AddressCase{"otherHost", "quillora://localhost.evil.example/", false},
                             AddressCase{"hostInPath", "quillora://evil.example/localhost", false},
                             AddressCase{"userInformationAfter", "quillora://localhost@evil.example/", false},
                             AddressCase{"userInformationBefore", "quillora://evil@localhost/", false},
                             AddressCase{"escapedHost", "quillora://localhos%74/", false},
                             AddressCase{"backslash", "quillora://localhost\\@evil.example/", false},
                             AddressCase{"noAuthority", "quillora:localhost", false},
                             AddressCase{"longerScheme", "quillora-x://localhost/", false},
                             AddressCase{"otherScheme", "https://localhost/", false},
                             AddressCase{"embedded", "https://evil.example/quillora://localhost/", false},
                             AddressCase{"blank", "about:blank", false}, AddressCase{"empty", "", false}),
                         CaseName());

// A blob address is own only if the origin inside it is own, so another host or a port rules it
// out. Unlike the page address, its "blob:" prefix must be in lower case.
TEST(OwnPage, KnowsItsOwnFilesAndPaths) {
  EXPECT_TRUE(is_own_blob("blob:quillora://localhost/5f0c-41"));
  for (const char* other : {"blob:https://evil.example/5f0c", "blob:quillora://localhost:1/5f0c",
                            "quillora://localhost/5f0c", "blob:", "Blob:quillora://localhost/x"}) {
    EXPECT_FALSE(is_own_blob(other)) << other;
  }
  EXPECT_EQ(own_page_path("quillora://localhost/assets/a.js?v=1#top"), "/assets/a.js");
  // An address without a path yields "/", so a caller gets a usable path for every own page. A
  // foreign address yields no value at all, which keeps it distinct from the root.
  EXPECT_EQ(own_page_path("quillora://localhost?x"), "/");
  EXPECT_EQ(own_page_path("https://localhost/assets/a.js"), std::nullopt);
}

// The decision depends on three inputs together: where the address would open, the address itself,
// and whether the user clicked.
struct NavigationCase {
  const char* name;
  NavigationKind kind;
  const char* address;
  bool user_gesture;
  NavigationDecision decision;
};

void PrintTo(const NavigationCase& test_case, std::ostream* out) {
  *out << (test_case.kind == NavigationKind::InPlace ? "in place " : "new window ") << test_case.address
       << (test_case.user_gesture ? " (clicked)" : "");
}

class Navigation : public testing::TestWithParam<NavigationCase> {};

TEST_P(Navigation, KeepsTheViewOnItsOwnPage) {
  const auto& test = GetParam();
  EXPECT_EQ(decide_navigation(test.kind, test.address, test.user_gesture), test.decision);
}

constexpr auto kInPlace = NavigationKind::InPlace;
constexpr auto kNewWindow = NavigationKind::NewWindow;

// Own addresses are handled only in place: the page is shown and a blob is downloaded, both
// without a click, while a second view of either is ignored even when clicked. Leaving the program
// needs a click and an https or mail address, so the same https link is opened outside when
// clicked and ignored when scripted. Plain http, file, script and foreign blob addresses are
// ignored despite the click.
INSTANTIATE_TEST_SUITE_P(
    Cases, Navigation,
    testing::Values(
        NavigationCase{"ownPage", kInPlace, "quillora://localhost/index.html", false, NavigationDecision::Show},
        NavigationCase{"ownPageAsSecondView", kNewWindow, "quillora://localhost/index.html", true,
                       NavigationDecision::Ignore},
        NavigationCase{"ownFile", kInPlace, "blob:quillora://localhost/1f2e", false, NavigationDecision::Download},
        NavigationCase{"ownFileAsSecondView", kNewWindow, "blob:quillora://localhost/1f2e", true,
                       NavigationDecision::Ignore},
        NavigationCase{"clickedLink", kInPlace, "https://example.com/", true, NavigationDecision::OpenOutside},
        NavigationCase{"clickedNewWindowLink", kNewWindow, "HTTPS://example.com/", true,
                       NavigationDecision::OpenOutside},
        NavigationCase{"clickedPlainHttp", kNewWindow, "http://example.com/", true, NavigationDecision::Ignore},
        NavigationCase{"clickedMail", kInPlace, "mailto:hello@example.com", true, NavigationDecision::OpenOutside},
        NavigationCase{"clickedMailWithAttachment", kNewWindow, "mailto:a@example.com?attach=/etc/passwd", true,
                       NavigationDecision::OpenOutside},
        NavigationCase{"clickedMailWithEscapes", kNewWindow, "mailto:a%3Fattach=x@example.com", true,
                       NavigationDecision::Ignore},
        NavigationCase{"scriptedLink", kInPlace, "https://example.com/", false, NavigationDecision::Ignore},
        NavigationCase{"scriptedPopUp", kNewWindow, "https://example.com/", false, NavigationDecision::Ignore},
        NavigationCase{"clickedFile", kInPlace, "file:///etc/passwd", true, NavigationDecision::Ignore},
        NavigationCase{"clickedScript", kInPlace, "javascript:alert(1)", true, NavigationDecision::Ignore},
        NavigationCase{"clickedForeignBlob", kInPlace, "blob:https://example.com/1f2e", true,
                       NavigationDecision::Ignore},
        NavigationCase{"clickedPort", kInPlace, "quillora://localhost:1/", true, NavigationDecision::Ignore},
        NavigationCase{"noAddress", kInPlace, "", true, NavigationDecision::Ignore}),
    CaseName());

// An empty optional means that nothing is handed over, which differs from handing over a shortened
// address.
struct OutsideCase {
  const char* name;
  const char* address;
  std::optional<std::string> opened;  // what the desktop is handed
};

void PrintTo(const OutsideCase& test_case, std::ostream* out) { *out << test_case.address; }

class OutsideAddress : public testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideAddress, IsHttpsAsItIsOrMailCutToItsRecipientsSubjectAndBody) {
  EXPECT_EQ(outside_address(GetParam().address), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideAddress,
    testing::Values(
        OutsideCase{"https", "https://example.com/a?b=c#d", "https://example.com/a?b=c#d"},
        OutsideCase{"plainHttp", "http://example.com/", std::nullopt},
        OutsideCase{"file", "file:///etc/passwd", std::nullopt}, OutsideCase{"noScheme", "example.com", std::nullopt},
        OutsideCase{"mail", "mailto:a@example.com", "mailto:a@example.com"},
        OutsideCase{"mailToTwo", "mailto:a@example.com,b@example.com", "mailto:a@example.com,b@example.com"},
        OutsideCase{"mailSubjectAndBody", "MAILTO:a@example.com?subject=Ch%C3%A0o&body=Hi",
                    "mailto:a@example.com?subject=Ch%C3%A0o&body=Hi"},
        OutsideCase{"mailAttachmentDropped", "mailto:a@example.com?attach=/etc/passwd&Body=x&cc=c@example.com",
                    "mailto:a@example.com?Body=x"},
        OutsideCase{"mailOnlyFirstOfEach", "mailto:a@example.com?subject=1&subject=2&body=3&body=4",
                    "mailto:a@example.com?subject=1&body=3"},
        OutsideCase{"mailNothingKept", "mailto:a@example.com?attach=x#frag", "mailto:a@example.com"},
        OutsideCase{"mailEscapedRecipient", "mailto:a%3Fattach=x@example.com", std::nullopt},
        OutsideCase{"mailSpaceInRecipient", "mailto:a b@example.com", std::nullopt}),
    CaseName());

// A table of two documents, compressed here as the build does, and one damaged.
class DocumentResponseTest : public testing::Test {
 protected:
  static std::string compress(const std::string& text) {
    // The buffer starts at the largest size the encoder may need for this input, so the output
    // fits whatever the text is.
    std::string out(BrotliEncoderMaxCompressedSize(text.size()), '\0');
    // The encoder reads this as the room available and overwrites it with the number of bytes
    // written.
    std::size_t size = out.size();
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                          reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                          reinterpret_cast<std::uint8_t*>(out.data()));
    // Without this cut the unused zero bytes would count as compressed data, because document()
    // takes the size from the string.
    out.resize(size);
    return out;
  }
  // The entry only points into the compressed string, so pass a string that lives as long as the
  // table, not a temporary.
  static EmbeddedDocument document(std::string_view path, std::string_view type, const std::string& compressed,
                                   std::size_t size) {
    return {path, type, reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size(), size};
  }

  // Members are initialised in the order they are declared: texts first, then their compressed
  // forms, then the table that points into them. Moving the table up would make it read strings
  // that do not exist yet.
  const std::string script = "export {};";
  const std::string entry = "<!doctype html><div id=\"root\"></div>";
  const std::string script_data = compress(script);
  const std::string entry_data = compress(entry);
  const std::string damaged = "not brotli";
  // The middle entry has a valid path and type but data that cannot be unpacked, so it is found
  // and then fails.
  const std::array<EmbeddedDocument, 3> table{document("/assets/a.js", "text/javascript", script_data, script.size()),
                                              document("/assets/b.png", "image/png", damaged, 4),
                                              document("/index.html", "text/html", entry_data, entry.size())};
  using Headers = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(DocumentResponseTest, ServesEachDocumentWithItsTypeAndThePolicyOnHtmlOnly) {
  // The root address is answered with the entry document.
  const auto page = document_response(table, "quillora://localhost/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.reason, "OK");
  EXPECT_EQ(page.body, entry);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  // Headers are compared as an ordered list, so an extra, missing or moved header fails the test.
  EXPECT_EQ(page.headers, (Headers{{"Content-Type", "text/html; charset=utf-8"},
                                   {"Content-Security-Policy", std::string(content_security_policy())},
                                   {"X-Content-Type-Options", "nosniff"}}));

  // The query does not take part in the lookup: "a.js?v=2" finds "/assets/a.js".
  const auto code = document_response(table, "quillora://localhost/assets/a.js?v=2");
  EXPECT_EQ(code.status, 200);
  EXPECT_EQ(code.body, script);
  // The table holds "text/javascript"; the answer adds the character set to it. The policy header
  // is absent because this is not HTML.
  EXPECT_EQ(code.headers,
            (Headers{{"Content-Type", "text/javascript; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}}));
}

// An unknown path, a port, a foreign host and a path with dot segments all get the same 404, so
// the answer does not tell which check refused the address.
TEST_F(DocumentResponseTest, AnswersWhatItCannotServeWithoutThePolicy) {
  const Headers plain{{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}};
  for (const char* address : {"quillora://localhost/missing.js", "quillora://localhost:8080/index.html",
                              "quillora://evil.example/index.html", "quillora://localhost/assets/../index.html"}) {
    const auto missing = document_response(table, address);
    EXPECT_EQ(missing.status, 404) << address;
    EXPECT_EQ(missing.reason, "Not Found");
    EXPECT_EQ(missing.body, "Không tìm thấy tài liệu.");
    EXPECT_EQ(missing.headers, plain);
  }
  // The path is in the table but its data cannot be unpacked, which gives 500 instead of 404. The
  // answer is typed as plain text, not as the image the entry declares, because its body is the
  // message.
  const auto broken = document_response(table, "quillora://localhost/assets/b.png");
  EXPECT_EQ(broken.status, 500);
  EXPECT_EQ(broken.body, "Tài liệu nhúng bị hỏng.");
  EXPECT_EQ(broken.headers, plain);
}

}  // namespace
