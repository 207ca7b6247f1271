#pragma once
// The classic socket error numbers that the Error event reports, with a short English text
// for each. The windows show them as they come ("Connection error #10061; Connection refused").
#include <string>

namespace quilm {

enum SocketErrorNumber {
  kSockPermissionDenied = 10013,
  kSockWouldBlock = 10035,
  kSockInProgress = 10036,
  kSockMessageTooLong = 10040,
  kSockNotSupported = 10045,
  kSockAddressInUse = 10048,
  kSockAddressNotAvailable = 10049,
  kSockNetworkDown = 10050,
  kSockNetworkUnreachable = 10051,
  kSockConnectionAborted = 10053,
  kSockConnectionReset = 10054,
  kSockNoBufferSpace = 10055,
  kSockNotConnected = 10057,
  kSockTimedOut = 10060,
  kSockConnectionRefused = 10061,
  kSockHostUnreachable = 10065,
  kSockHostNotFound = 11001,
  kSockTryAgain = 11002,
  kSockWrongState = 40006,
  kSockInvalidOperation = 40020,
};

// The text of a number above; any other number gives "Socket error".
std::string SocketErrorText(int number);

// The number for a system error (errno) of an established connection.
int SystemErrorNumber(int error);

// The number for a system error (errno) met while opening, binding or connecting a socket.
int ConnectErrorNumber(int error);

}  // namespace quilm
