#pragma once
// The profile viewer's rules: the request for a member's page and the reader ReadD that maps
// the page's labels to the viewer's fields.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The request start for a member's page: "GET /" + the ID encoded as one path segment (every
// byte but letters, digits, "-", ".", "_" and "~" as "%XX"). Nothing for an ID holding CR or LF.
std::optional<std::string> ProfileRequestStart(std::string_view id);

// The page's character references decoded: only "&" + a name of letters and digits (at most 10)
// or "&#" + digits, directly followed by ";", is a reference; any other "&" stays as it is. A
// name outside the table, or a number above 255, gives nothing; "&#0;" stays as it is written.
std::string DecodeProfileText(std::string_view text);

// What a page fills in. `user` holds the ID as typed before the read; the reader may replace it
// with the ID as the page writes it.
struct ProfileFields {
  std::string frame;  // the caption of the frame: the page's first text line
  std::string user;
  std::string lupd;  // the status line: update date, member since, "Uses Messenger"
  std::string rname, nick, age, sex, loca, stat, occu, eml;
  std::string likes, nws;  // several lines joined by CR LF
  std::string qt, murl, ploc;
  std::vector<std::string> links;
};

// Reads a page (tags already removed, lines ending CR LF) into `fields`, which the caller has
// emptied apart from `user`.
void ReadD(std::string_view inpp, ProfileFields& fields);

// The address a link button opens for a field's text: the first web address in it, cut at a
// blank, a quote or an angle bracket, and only an http, https, ftp or mailto address.
std::optional<std::string> ProfileLinkAddress(std::string_view text);

}  // namespace quilm
