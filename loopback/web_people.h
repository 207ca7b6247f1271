#pragma once
// The member directory and the profile pages of the loopback service's web side: the members
// are the accounts it knows and the profiles of its data file ("loopback-people.txt" beside the
// program), searched by a text with gender, age, picture and on-line filters, ten to a page.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/directory.h"
#include "loopback/web.h"

namespace quilm::loopback {

struct MemberProfile {
  std::string id;
  std::string realName, nickname, age, gender, location, marital, occupation, email;
  std::string homePage, quote, updated, since;
  std::vector<std::string> links, news, hobbies;
  bool picture = false;
  bool messenger = false;
};

// Profiles from the data file's text: a "[ID]" line starts one, "Key: value" lines fill it
// ("Link", "News" and "Hobbies" may repeat); "#" starts a comment. Unknown keys are skipped.
std::vector<MemberProfile> ParseProfiles(std::string_view text);

// The member directory's pages ("/interests") and the profile pages ("/" + ID). `profileHost`
// is the host the member links name ("host:port"); `online` tells whether an ID is logged in.
// Nothing for any other request.
std::optional<WebAnswer> AnswerPeopleRequest(const HttpRequest& request,
                                             const std::vector<MemberProfile>& profiles,
                                             const Directory& directory,
                                             const std::function<bool(std::string_view)>& online,
                                             std::string_view profileHost);

// Members to a result page.
inline constexpr int kMembersPerPage = 10;

}  // namespace quilm::loopback
