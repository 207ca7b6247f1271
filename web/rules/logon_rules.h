#pragma once
// The log-on dialog's pure rules: the server list it offers, the alias list block the
// preferences file keeps, and the port box's reading.
#include <string>
#include <vector>

namespace quilm {

// The chat servers the server list offers: the base name, then four variants with the digits 1
// to 4 added to its first label.
std::vector<std::string> ServerList(const std::string& base);

// The alias list as the preferences file keeps it: a count byte, then per alias a length byte
// and the alias with every byte c stored as 255 - c. Lists and aliases longer than a byte can
// count are cut at 255.
std::string BuildNamesBlock(const std::vector<std::string>& names);

// The port from a port box's text: a whole number from 1 to 65535 (blanks around it allowed);
// 0 for any other text, which is no port.
int PortFromText(const std::string& text);

}  // namespace quilm
