/*
 * Answers the member-directory search and the profile pages from the data file's profiles and the
 * service's accounts. ParseProfiles turns the file's text into MemberProfile records, and
 * AnswerPeopleRequest sends "/interests" to SearchPage and a one-segment path to a profile page.
 * SearchPage merges profiles and accounts into sorted Members, filters them by the query's text,
 * gender, age, picture and on-line values, and renders one page of links. The Members point into
 * the profiles vector, so they live only within one answer.
 */
#include "loopback/web_people.h"

#include <algorithm>
#include <cstdlib>

#include "core/strings.h"
#include "loopback/web.h"

namespace quilm::loopback {

namespace {

// The data file holds plain text: every "&" and angle bracket in it is written as an entity, so
// that a reader of the page finds the text the file holds.
std::string Html(std::string_view text) {
  return HtmlText(text);
}
// The same for a value inside a quoted attribute.
std::string Attr(std::string_view text) {
  return HtmlText(text, true);
}

// "%XX" in a path segment, a byte each.
std::string PathDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The i + 2 < size test makes sure both digits exist: "a%20b" gives "a b", while "%zz" or a
    // "%4" at the end stays as it is; "+" is kept, unlike in FormDecode.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct Member {
  std::string id;
  // Points into the caller's profiles vector. It is null for an account with no profile, which
  // then matches only on its ID and fails every age and picture filter.
  const MemberProfile* profile = nullptr;
  char gender = 0;  // 'm', 'f' or 0
};

std::vector<Member> AllMembers(const std::vector<MemberProfile>& profiles, const Directory& directory) {
  std::vector<Member> members;
  // Profiles go in first, so an account whose ID matches one case-insensitively is not added again
  // and its own gender is not used.
  for (const MemberProfile& p : profiles) {
    // "Male" or "FEMALE" count in any case; any other text leaves the gender unknown, and either
    // gender filter then drops that member.
    const char g = EqualsCI(p.gender, "male") ? 'm' : EqualsCI(p.gender, "female") ? 'f' : 0;
    members.push_back({p.id, &p, g});
  }
  for (const Account& a : directory.Accounts()) {
    const bool known =
        std::any_of(members.begin(), members.end(), [&](const Member& m) { return EqualsCI(m.id, a.id); });
    if (!known) members.push_back({a.id, nullptr, a.gender == 'm' || a.gender == 'f' ? a.gender : '\0'});
  }
  // Members are ordered by lowercase ID, so "bob" sorts before "Carol".
  std::sort(members.begin(), members.end(),
            [](const Member& x, const Member& y) { return LCase(x.id) < LCase(y.id); });
  return members;
}

bool Matches(const Member& m, const std::string& text) {
  // An empty search text lets every member through; otherwise a case-insensitive substring of the
  // ID, real name, nickname, location, occupation or any hobby matches.
  if (text.empty()) return true;
  const std::string lower = LCase(text);
  const auto has = [&](std::string_view field) { return LCase(field).find(lower) != std::string::npos; };
  if (has(m.id)) return true;
  if (!m.profile) return false;
  const MemberProfile& p = *m.profile;
  if (has(p.realName) || has(p.nickname) || has(p.location) || has(p.occupation)) return true;
  return std::any_of(p.hobbies.begin(), p.hobbies.end(), has);
}

bool InAgeRange(const Member& m, int range) {
  static const int kRanges[][2] = {{0, 200}, {13, 18}, {18, 25}, {25, 35}, {35, 50}, {50, 70}, {70, 200}};
  // Range 0 and anything outside 1 to 6 mean no age filter, so row 0 of the table is never read.
  // Bounds are inclusive: age 18 fits both range 1 and range 2.
  if (range <= 0 || range > 6) return true;
  if (!m.profile) return false;
  // atoi reads a non-numeric age as 0, which is below every range's lower bound.
  const int age = std::atoi(m.profile->age.c_str());
  return age >= kRanges[range][0] && age <= kRanges[range][1];
}

WebAnswer SearchPage(const HttpRequest& request, const std::vector<MemberProfile>& profiles,
                     const Directory& directory, const std::function<bool(std::string_view)>& online,
                     std::string_view profileHost) {
  const std::string text = QueryValue(request.query, ".id");
  // A ".g" of 1 keeps only men and 2 only women; any other value keeps both.
  const int gender = std::atoi(QueryValue(request.query, ".g").c_str());
  const int age = std::atoi(QueryValue(request.query, ".ar").c_str());
  const bool pics = QueryValue(request.query, ".p") == "y";
  const bool onlineOnly = QueryValue(request.query, ".ol") == "y";
  // ".ss" is the 1-based number of the page's first member; 0 is the first page.
  const long long ss = std::max(1LL, std::atoll(QueryValue(request.query, ".ss").c_str()));

  std::vector<Member> found;
  for (const Member& m : AllMembers(profiles, directory)) {
    if (!Matches(m, text)) continue;
    if ((gender == 1 && m.gender != 'm') || (gender == 2 && m.gender != 'f')) continue;
    if (!InAgeRange(m, age)) continue;
    if (pics && !(m.profile && m.profile->picture)) continue;
    if (onlineOnly && !online(m.id)) continue;
    found.push_back(m);
  }
  // A ".ss" of 11 with 25 found gives first 10 and end 20, shown as "Members 11 - 20 of 25". A
  // start past the last member is cut to the list's end, so no member is listed.
  const size_t first = static_cast<size_t>(std::min<long long>(ss - 1, static_cast<long long>(found.size())));
  const size_t end = std::min(found.size(), first + kMembersPerPage);

  std::string body = "<html><head><title>Member Directory</title></head><body>\n";
  body += "<h2>Members matching \"" + Html(text) + "\"</h2>\n<ul>\n";
  for (size_t i = first; i < end; ++i) {
    const Member& m = found[i];
    body += "<li><a href=\"http://" + std::string(profileHost) + "/" + m.id + "\">" + Html(m.id) + "</a>";
    if (m.profile && !m.profile->realName.empty()) body += " - " + Html(m.profile->realName);
    body += "</li>\n";
  }
  body += "</ul>\n";
  if (found.empty())
    body += "<p>No members match your search.</p>\n";
  else
    body += "<p>Members " + std::to_string(first + 1) + " - " + std::to_string(end) + " of " +
            std::to_string(found.size()) + "</p>\n";
  if (end < found.size()) {
    // The next page's link keeps the query and only changes its start.
    std::string query;
    // Every ".ss=" pair is dropped and the new start appended, so ".id=ann&.ss=11" leads to
    // ".id=ann&.ss=21".
    for (const std::string& pair : Split(request.query, "&"))
      if (Left(pair, 4) != ".ss=") query += (query.empty() ? "" : "&") + pair;
    body += "<p><a href=\"/interests?" + query + "&.ss=" + std::to_string(end + 1) + "\">Next " +
            std::to_string(kMembersPerPage) + "</a></p>\n";
  }
  body += "</body></html>\n";
  WebAnswer answer;
  answer.reply = HttpReply(200, "OK", {"Content-Type: text/html"}, body);
  // The log line gives the listed count, the found count and the start, e.g. "10 of 25 members
  // from 11".
  answer.logLine = "GET " + request.host + "/interests: " + std::to_string(end - first) + " of " +
                   std::to_string(found.size()) + " members from " + std::to_string(first + 1);
  return answer;
}

std::string ProfileBody(const MemberProfile& p, std::string_view profileHost) {
  const auto row = [](std::string_view label, std::string_view value) {
    return "<tr><td>" + std::string(label) + "</td>\n<td>" + Html(value) + "</td></tr>\n";
  };
  std::string b = "<html><head><title>" + Html(p.id) + "'s Profile</title></head>\n<body>\n";
  // The dates and optional rows appear only when their field holds text. The ID row is always
  // there, so an account without a profile gets a page with just that row.
  if (!p.since.empty()) b += "<p>Member Since: " + Html(p.since) + "</p>\n";
  if (!p.updated.empty()) b += "<p><b>Last Updated:</b> " + Html(p.updated) + "</p>\n";
  b += "<table>\n" + row("Yahoo! ID:", p.id);
  if (!p.realName.empty()) b += row("Real Name:", p.realName);
  if (!p.nickname.empty()) b += row("Nickname:", p.nickname);
  if (!p.age.empty()) b += row("Age:", p.age);
  if (!p.gender.empty()) b += row("Gender:", p.gender);
  if (!p.location.empty()) b += row("Location:", p.location);
  if (!p.marital.empty()) b += row("Marital Status:", p.marital);
  if (!p.occupation.empty()) b += row("Occupation:", p.occupation);
  b += "</table>\n";
  // The picture path uses the lowercase ID, so "Ann" points at "/pics/ann.jpg" on the profile
  // host.
  if (p.picture)
    b += "<p><IMG SRC=\"http://" + std::string(profileHost) + "/pics/" + LCase(p.id) +
         ".jpg\" alt=\"\"></p>\n";
  if (p.messenger) b += "<p>" + Html(p.id) + " uses Yahoo! Messenger</p>\n";
  // Attr also escapes the double quote, so a link stays inside its href; the shown text uses Html.
  for (size_t i = 0; i < p.links.size(); ++i)
    b += "<p>\xB7 Cool Link " + std::to_string(i + 1) + ": <a href=\"" + Attr(p.links[i]) + "\">" +
         Html(p.links[i]) + "</a></p>\n";
  if (!p.quote.empty())
    b += "<table><tr><td>Favorite Quote</td><td>" + Html(p.quote) + "</td></tr></table>\n";
  if (!p.homePage.empty())
    b += "<p>\xB7 Home Page:&nbsp; <a href=\"" + Attr(p.homePage) + "\">" + Html(p.homePage) + "</a></p>\n";
  if (!p.news.empty()) {
    b += "<p><b>Latest News:</b> ";
    // News and hobby entries keep the file's order, separated by line breaks.
    for (size_t i = 0; i < p.news.size(); ++i) b += (i ? "<br>" : "") + Html(p.news[i]);
    b += "</p>\n";
  }
  if (!p.email.empty())
    b += "<table><tr><td>My Email</td></tr>\n<tr><td>\xB7 <a href=\"mailto:" + Attr(p.email) + "\">" +
         Html(p.email) + "</a></td></tr></table>\n";
  if (!p.hobbies.empty()) {
    b += "<table><tr><td>More About Me</td><td>Hobbies:</td><td>";
    for (size_t i = 0; i < p.hobbies.size(); ++i) b += (i ? "<br>" : "") + Html(p.hobbies[i]);
    b += "</td></tr></table>\n";
  }
  b += "</body></html>\n";
  return b;
}

}  // namespace

std::vector<MemberProfile> ParseProfiles(std::string_view text) {
  std::vector<MemberProfile> profiles;
  for (std::string line : Split(text, "\n")) {
    // Lines may end in CR LF. After trimming, blank lines and "#" lines are skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // "[]" starts a profile with an empty ID; that profile, and the lines filling it, are dropped
    // at the end.
    if (line[0] == '[' && line.back() == ']') {
      profiles.push_back({});
      profiles.back().id = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t colon = line.find(':');
    if (profiles.empty() || colon == std::string::npos) continue;
    const std::string key = LCase(Trim(line.substr(0, colon)));
    const std::string value = Trim(line.substr(colon + 1));
    MemberProfile& p = profiles.back();
    const struct {
      const char* key;
      std::string MemberProfile::*field;
    } kFields[] = {{"real name", &MemberProfile::realName},
                   {"nickname", &MemberProfile::nickname},
                   {"age", &MemberProfile::age},
                   {"gender", &MemberProfile::gender},
                   {"location", &MemberProfile::location},
                   {"marital status", &MemberProfile::marital},
                   {"occupation", &MemberProfile::occupation},
                   {"email", &MemberProfile::email},
                   {"home page", &MemberProfile::homePage},
                   {"quote", &MemberProfile::quote},
                   {"last updated", &MemberProfile::updated},
                   {"member since", &MemberProfile::since}};
    // A single-valued key given twice keeps its last value, while "Link", "News" and "Hobbies"
    // append each time.
    for (const auto& f : kFields)
      if (key == f.key) p.*(f.field) = value;
    if (key == "link") p.links.push_back(value);
    if (key == "news") p.news.push_back(value);
    if (key == "hobbies") p.hobbies.push_back(value);
    // Only "yes", in any case, turns these on, and a later line for the same key sets the flag
    // again.
    if (key == "picture") p.picture = EqualsCI(value, "yes");
    if (key == "messenger") p.messenger = EqualsCI(value, "yes");
  }
  std::erase_if(profiles, [](const MemberProfile& p) { return p.id.empty(); });
  return profiles;
}

std::optional<WebAnswer> AnswerPeopleRequest(const HttpRequest& request,
                                             const std::vector<MemberProfile>& profiles,
                                             const Directory& directory,
                                             const std::function<bool(std::string_view)>& online,
                                             std::string_view profileHost) {
  // Only GET is answered; "/" and paths with a second slash give nothing.
  if (request.method != "GET") return std::nullopt;
  if (request.path == "/interests") return SearchPage(request, profiles, directory, online, profileHost);
  // A profile page: one path segment naming a member.
  if (request.path.size() < 2 || request.path.find('/', 1) != std::string::npos) return std::nullopt;
  // The segment is %-decoded before the case-insensitive lookup, so "/ann%20lee" finds "Ann Lee".
  // Profiles are tried before accounts, and the log names the ID as stored.
  const std::string id = PathDecode(request.path.substr(1));
  WebAnswer answer;
  for (const MemberProfile& p : profiles) {
    if (!EqualsCI(p.id, id)) continue;
    answer.reply = HttpReply(200, "OK", {"Content-Type: text/html"}, ProfileBody(p, profileHost));
    answer.logLine = "GET " + request.host + request.path + ": profile of " + p.id;
    return answer;
  }
  if (const Account* a = directory.FindAccount(id)) {
    // An account without a profile still gets a page, with only its ID filled in.
    MemberProfile bare;
    bare.id = a->id;
    answer.reply = HttpReply(200, "OK", {"Content-Type: text/html"}, ProfileBody(bare, profileHost));
    answer.logLine = "GET " + request.host + request.path + ": profile of " + a->id;
    return answer;
  }
  // Any other name is left to the other pages of the web side (and their "not found").
  return std::nullopt;
}

}  // namespace quilm::loopback
