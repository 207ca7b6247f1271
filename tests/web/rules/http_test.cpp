// The request builder and the web text procedures every web window uses.
#include <gtest/gtest.h>

#include "core/shared_state.h"
#include "web/rules/http.h"

namespace quilm {
namespace {

// Shared settings and session are reset before and after each test, so a value set here, such as
// OptA, cannot reach another test.
class HttpHdrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    // Home URL, login cookie and logon ID feed the Referer line and the Cookie line that HTTPHdr
    // builds.
    TheSettings().HomeURL = "http://home.test/";
    TheSession().LoginCookie = "Y=v=1&n=a; T=z=b";
    TheSession().LogonID = "demo";
  }
  void TearDown() override { ResetSharedState(); }
};

TEST_F(HttpHdrTest, RequestTexts) {
  // Expected cookie line: the session's login cookie, then fixed parts, with the logon ID placed
  // after "chid=".
  const std::string kCookie = "Cookie: Y=v=1&n=a; T=z=b; PU=t=1; CHT=chid=demo&face=\r\n";
  // Lines every request carries after its connection line, whichever form is used.
  const std::string kCommon = "User-Agent: Mozilla (Quilm)\r\nHost: acct.test\r\nAccept: */*\r\n";
  const struct {
    const char* name;
    bool proxy;
    std::string start, body;
    bool cookie;
    std::string expected;
  } cases[] = {
      {"direct, cookie", false, "GET /config/get_buddylist?.src=bl", "", true,
       "GET /config/get_buddylist?.src=bl HTTP/1.0\r\nReferer: http://home.test/\r\nConnection: Close\r\n" +
           kCommon + kCookie + "\r\n"},
      {"proxy form names the host", true, "GET /config/get_buddylist?.src=bl", "", false,
       "GET HTTP://acct.test/config/get_buddylist?.src=bl HTTP/1.0\r\nReferer: http://home.test/\r\n"
       "Proxy-Connection: Close\r\n" +
           kCommon + "\r\n"},
      {"proxy with a body", true, "POST /config/set_buddygrp", "a=1&b=two", false,
       "POST HTTP://acct.test/config/set_buddygrp HTTP/1.0\r\nReferer: http://home.test/\r\n"
       "Proxy-Connection: Close\r\n" +
           kCommon +
           "Content-type: application/x-www-form-urlencoded\r\nContent-length: 9\r\n\r\na=1&b=two\r\n\r\n"},
      {"a start without a path keeps the direct line", true, "GET", "", false,
       "GET HTTP/1.0\r\nReferer: http://home.test/\r\nProxy-Connection: Close\r\n" + kCommon + "\r\n"},
  };
  for (const auto& c : cases) {
    // OptA is rewritten on every pass, so each case runs in the mode it names and not the previous
    // case's.
    TheSettings().OptA = c.proxy ? kUseProxy : 0;
    EXPECT_EQ(HTTPHdr(c.start, c.body, "acct.test", c.cookie), c.expected) << c.name;
  }
}

TEST_F(HttpHdrTest, CookieOffAndGivenCookie) {
  // The cookie flag is false, so no Cookie line is written even though the session holds one.
  const std::string direct =
      HTTPHdr("GET /config/login?.src=bl&login=demo&passwd=x&n=1", "", "acct.test", false);
  EXPECT_EQ(direct,
            "GET /config/login?.src=bl&login=demo&passwd=x&n=1 HTTP/1.0\r\nReferer: http://home.test/\r\n"
            "Connection: Close\r\nUser-Agent: Mozilla (Quilm)\r\nHost: acct.test\r\nAccept: */*\r\n\r\n");
  // An empty cookie still gives the line; a given cookie replaces the session's.
  TheSession().LoginCookie.clear();
  // The line keeps its fixed parts and the logon ID with nothing before "; PU=".
  EXPECT_NE(HTTPHdr("GET /", "", "h", true).find("Cookie: ; PU=t=1; CHT=chid=demo&face=\r\n"),
            std::string::npos);
  // HTTPHdrWith uses the given cookie and logon ID in place of the session's.
  EXPECT_NE(HTTPHdrWith("GET /", "", "h", "Y=v=new", "other")
                .find("Cookie: Y=v=new; PU=t=1; CHT=chid=other&face=\r\n"),
            std::string::npos);
  // No cookie at all (nullopt) means no Cookie line, unlike an empty cookie.
  EXPECT_EQ(HTTPHdrWith("GET /", "", "h", std::nullopt, "other").find("Cookie"), std::string::npos);
}

TEST_F(HttpHdrTest, ValuesWithLineBreaksAreRefused) {
  const auto request = [](bool cookie) { return HTTPHdr("GET /x", "", "acct.test", cookie); };
  // The untouched state gives a request, so each empty result below comes from the line break put
  // in.
  ASSERT_FALSE(request(true).empty());
  // A CR LF in the cookie makes the whole request empty rather than a request with an extra
  // header.
  TheSession().LoginCookie = "Y=v=1\r\nX-Evil: 1";
  EXPECT_EQ(request(true), "");
  EXPECT_FALSE(request(false).empty());  // no cookie line, nothing to refuse
  TheSession().LoginCookie = "Y=v=1";
  // The logon ID goes into the cookie line, so a line feed there refuses the request too.
  TheSession().LogonID = "demo\n";
  EXPECT_EQ(request(true), "");
  TheSession().LogonID = "demo";
  // Breaks are refused in the start line and in the host as well, even with the cookie off.
  EXPECT_EQ(HTTPHdr("GET /x\r\nHost: evil", "", "acct.test", false), "");
  EXPECT_EQ(HTTPHdr("GET /x", "", "acct.test\r", false), "");
  // A line feed in the home URL refuses the request through its Referer line, with no cookie
  // involved.
  TheSettings().HomeURL = "http://home.test/\n";
  EXPECT_EQ(request(false), "");
  // A body is counted, not split into lines: line breaks in it are its own.
  TheSettings().HomeURL = "http://home.test/";
  // "a\r\nb" counts as 4 bytes: the CR and the LF are part of the body's length.
  EXPECT_NE(HTTPHdr("POST /x", "a\r\nb", "acct.test", false).find("Content-length: 4\r\n\r\na\r\nb\r\n\r\n"),
            std::string::npos);
}

TEST_F(HttpHdrTest, ConnectTargetFollowsTheProxyOption) {
  // Proxy host and port are set but not used until OptA carries kUseProxy.
  TheSettings().ProxyHost = "proxy.test";
  TheSettings().ProxyPort = 3128;
  WebTarget t = WebConnectTarget("acct.test:8080");
  EXPECT_EQ(t.host, "acct.test");
  EXPECT_EQ(t.port, 8080);
  TheSettings().OptA = kUseProxy;
  // With the proxy on, the host and port in the setting are ignored and the proxy's are returned.
  t = WebConnectTarget("acct.test:8080");
  EXPECT_EQ(t.host, "proxy.test");
  EXPECT_EQ(t.port, 3128);
}

TEST(WebText, HostAndPort) {
  const struct {
    std::string setting, host;
    int port;
  } cases[] = {{"acct.test", "acct.test", 80},
               {"127.0.0.1:8080", "127.0.0.1", 8080},
               {"h:0", "h:0", 80},
               {"h:65536", "h:65536", 80},
               {"h:8x", "h:8x", 80},
               {"h:", "h:", 80},
               {"", "", 80}};
  for (const auto& c : cases) {
    const WebTarget t = WebHostPort(c.setting);
    EXPECT_EQ(t.host, c.host) << c.setting;
    EXPECT_EQ(t.port, c.port) << c.setting;
  }
}

TEST(WebText, FormEncoding) {
  // Letters, digits and "." stay, a blank becomes "+", and "-" becomes "%2D".
  EXPECT_EQ(URLEnc("a b.c-d"), "a+b.c%2Dd");
  // "_", "*", "~" and "@" are encoded as well, with upper-case hex digits.
  EXPECT_EQ(URLEnc("Az09&=+_*~@\t\r\n"), "Az09%26%3D%2B%5F%2A%7E%40%09%0D%0A");
  // The explicit length of 3 keeps the 00 byte in the input; it is encoded like the high bytes.
  EXPECT_EQ(URLEnc(std::string("\xE9\x00\xFF", 3)), "%E9%00%FF");
}

TEST(WebText, Decoding) {
  const struct {
    std::string text;
    int mode;
    std::string expected;
  } cases[] = {
      {"a+b%21", 0, "a b!"},      {"a+b c", 0, "a+b c"},  // a blank: taken as decoded already
      {"100%", 0, "100%"},        {"%4", 0, "%4"},
      {"%41%", 0, "A%"},          {"%4zq", 0, "\x04q"},
      {"%zz!", 0, "%zz!"},  // never the byte 00: a malformed escape stays
      {"%00%41", 0, "%00A"},      {"%z", 0, "%z"},
      {"%2541", 0, "%41"},  // a decoded "%" is not decoded again
      {"&amp;", 1, "&"},          {"&#65;", 1, "A"},
      {"&QUOT;", 1, "\""},        {"&hellip;", 1, ""},
      {"AT&T; yes", 1, "AT yes"}, {"a & b", 1, "a & b"},
      {"&amp;lt;", 1, "&lt;"},    {"&#300;x", 1, "x"},
      {"&#x27;", 1, "&#x27;"},  // never the byte 00: a malformed reference stays
      {"&#0;&#65;", 1, "&#0;A"},  {"&hellip;&amp;", 1, "&"},
      {"&#65abc;", 1, "A"},       {"&nbsp;&copy;&yen;", 1, " \xA9\xA5"},
      {"a&b;&lt;", 1, "a<"},      {"anything", 2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnEsc(c.text, c.mode), c.expected) << c.text << " mode " << c.mode;
}

// A reply counts as HTTP only after "HTTP/1.x", a blank and exactly three digits followed by a
// blank or a line end. A 3xx code gives kRedirect, and kIncomplete means the bytes so far cannot
// decide. The code is filled in only for kRead and kRedirect.
TEST(WebText, AReplyIsReadOnlyAfterAnHttpStatusLine) {
  const struct {
    const char* start;
    StatusLine status;
    int code;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\n", StatusLine::kRead, 200},
      {"HTTP/1.1 404 Not Found\n", StatusLine::kRead, 404},
      {"HTTP/1.0 200", StatusLine::kIncomplete, 0},  // a fourth digit could follow
      {"HTTP/1.0 200\r\n", StatusLine::kRead, 200},
      {"HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n", StatusLine::kRedirect, 302},
      {"HTTP/1.0 301 ", StatusLine::kRedirect, 301},
      {"HTTP/1.", StatusLine::kIncomplete, 0},
      {"", StatusLine::kIncomplete, 0},
      {"HTTX/9 abc\r\n", StatusLine::kNotHttp, 0},
      {"HTTX", StatusLine::kNotHttp, 0},
      {"HTTP/9 abc\r\n", StatusLine::kNotHttp, 0},
      {"HTTP/1.0 2000 OK\r\n", StatusLine::kNotHttp, 0},
      {"HTTP/1.0 20 OK\r\n", StatusLine::kNotHttp, 0},
      {"HTTP/1.0 200OK\r\n", StatusLine::kNotHttp, 0},
      {"HTTP/1.0\r\n", StatusLine::kNotHttp, 0},
      {"HTTP/1.0 abc", StatusLine::kNotHttp, 0},
      {"OK\r\nBEGIN BUDDYLIST\r\n", StatusLine::kNotHttp, 0},
      {"VER:1.2.3\r\n", StatusLine::kNotHttp, 0},
  };
  for (const auto& c : cases) {
    // Zeroed before each call, so a case that leaves the code untouched is seen as 0.
    int code = 0;
    EXPECT_EQ(JudgeStatusLine(c.start, &code), c.status) << c.start;
    EXPECT_EQ(code, c.code) << c.start;
  }
  // The redirect message names the status code it was given.
  EXPECT_EQ(RedirectNotFollowed(302), "The host sent the page elsewhere (HTTP 302): not followed.");
}

TEST(WebText, TagsAndFields) {
  // "<br>" in any case becomes CR LF and other tags are removed; the cases with unbalanced "<" and
  // ">" pin the output as it is.
  EXPECT_EQ(StripHTML("one<br>two <b>bold</b>"), "one\r\ntwo bold");
  EXPECT_EQ(StripHTML("a<bc"), "ac");
  EXPECT_EQ(StripHTML("abc<"), "abc");
  EXPECT_EQ(StripHTML("<img src=x.gif>!"), "Picture:x.gif>!");  // the tag's rest stays
  EXPECT_EQ(StripHTML("x<BR>y<<z>>"), "x\r\ny>");
  EXPECT_EQ(StripHTML("a<b<c<d"), "a");
  EXPECT_EQ(StripHTML("x<y>z<"), "xz");
  EXPECT_EQ(StripHTML("<<a>b<c>>d"), "b>d");
  // Only the picture's address is text of the page, not the tag's other attributes.
  const std::pair<const char*, const char*> images[] = {
      {"<img src=x onerror=alert(2)>!", "Picture:x>!"},
      {"<IMG SRC=\"http://p/a.jpg\" onerror=alert(2)>", "Picture:\"http://p/a.jpg\">"},
      {"<img src='a b.gif' width=5>", "Picture:'a b.gif'>"},
      {"<img src=x.gif\r\nalt=y>z", "Picture:x.gif>z"},
      {"<img src=\"unclosed onerror=1>", "Picture:\"unclosed onerror=1>"},
      {"<img src=x onerror=1", "Picture:x onerror=1"},
  };
  // An img tag turns into "Picture:" plus its src value, which ends at the first blank or line
  // break outside quotes. In "<img src='a b.gif' width=5>" the quoted blank is kept and "width=5"
  // is dropped.
  for (const auto& [html, text] : images) EXPECT_EQ(StripHTML(html), text) << html;

  const struct {
    std::string text;
    int n;
    std::string expected;
  } fields[] = {{"anna, bob ,carl", 2, "bob"},
                {"anna, bob ,carl", 3, "carl"},
                {"anna, bob ,carl", 4, ""},
                {"a,,c", 2, ""},
                {"a,,c", 3, "c"},
                {"", 1, ""},
                {"a", 0, ""}};
  // Fields are comma-separated and counted from 1, with surrounding blanks trimmed. "anna, bob
  // ,carl" field 2 gives "bob"; field 0, a field past the end and an empty field all give "".
  for (const auto& c : fields) EXPECT_EQ(GetFld(c.text, c.n), c.expected) << c.text << " " << c.n;
}

}  // namespace
}  // namespace quilm
