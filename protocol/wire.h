#pragma once
// The chat protocol on the wire: service codes, separators, the packet header, the text
// encoding of bodies, and the exact bytes the client writes for a packet. Bytes in, bytes out:
// the socket that carries them belongs to the main window.
#include <string>
#include <string_view>

namespace quilm {

// Service codes the client sends.
inline constexpr int SvcLogin = 0x01;
inline constexpr int SvcJoin = 0x11;
inline constexpr int SvcAway = 0x21;
inline constexpr int SvcTalk = 0x41;
inline constexpr int SvcEmotion = 0x42;
inline constexpr int SvcEmote = 0x43;
inline constexpr int SvcPM = 0x45;
inline constexpr int SvcPing = 0x62;
inline constexpr int SvcCommand = 0x71;
inline constexpr int SvcGraffiti = 0x80;
// Service codes only the server sends.
inline constexpr int SvcNotice02 = 0x02;
inline constexpr int SvcLeave = 0x12;
inline constexpr int SvcInvite = 0x17;
inline constexpr int SvcNotice25 = 0x25;
inline constexpr int SvcGameMsg = 0x47;
inline constexpr int SvcNotice64 = 0x64;
inline constexpr int SvcBuddyStatus = 0x68;
inline constexpr int SvcMailCount = 0x69;
inline constexpr int SvcNotice7A = 0x7A;
inline constexpr int SvcEventQA = 0x7C;
// The hello on the event-room connection.
inline constexpr int SvcEventHello = 0x0A;

// Separators inside bodies.
inline constexpr std::string_view WireSep{"\xC0\x80", 2};
inline constexpr std::string_view ListSep{"\x01", 1};
inline constexpr std::string_view AttrSep{"\x02", 1};
// A body handed to SendPkt that starts with this byte goes out exactly as it stands.
inline constexpr char RawMark = '\0';

// A packet starts with these six bytes: the magic and the first two version bytes.
inline constexpr std::string_view PacketMarker{"YCHT\0\0", 6};
inline constexpr int HeaderSize = 16;
inline constexpr int MaxBodySize = 65535;

// The complete packet for a body and a service code (0 to 255); empty when the body is too
// long for the two length bytes or the service is out of range.
std::string MakePkt(std::string_view body, int service);

// Characters 128 to 255 become two bytes (C2 or C3, then a continuation byte).
std::string ToUTF8(std::string_view text);

// Decodes received text: two- and three-byte sequences become their code, "?" from 256 up;
// C0 80 gives the byte 00; a lead byte without its continuation is copied as it is.
std::string FromUTF8(std::string_view text);
// The same in place: a text without a byte from C0 up decodes to itself and is left alone.
void FromUTF8In(std::string& text);
// Before the line-break rules of received lines: every line break, in any form FromUTF8 decodes
// to a carriage return or a line feed, becomes one plain carriage return, and so does a carriage
// return with the line feed behind it (one break, not two), so that every break that will show
// is one the rules see.
void PlainLineBreaks(std::string& text);

// The body of SendPkt as it goes on the wire: a body starting with RawMark loses that byte and
// is otherwise unchanged; else the part before the first byte 00 is encoded (unless utf8Off)
// and the part after it is kept as it is, the 00 itself dropped.
std::string WireBody(std::string_view body, bool utf8Off);

// The bytes SendPkt writes for a body and a kind (whose first character is the service code);
// empty when there is nothing to write (no kind, or a body too long once encoded).
std::string SendPktBytes(std::string_view body, std::string_view kind, bool utf8Off);

// The log-in body: chat ID and log-in cookie.
std::string LoginBody(std::string_view ownID, std::string_view loginCookie);

// The hello that opens the event-room connection; empty when the event id is too long for the
// hello's one-byte length (the caller then sends nothing).
std::string EventHello(std::string_view eventID);

// Received bytes as the raw-data window shows them: every packet start on a line of its own,
// every byte 00 as "*".
std::string RawFeedText(std::string_view bytes);

}  // namespace quilm
