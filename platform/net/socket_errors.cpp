/*
 * Translates system errors into the classic socket numbers, and those numbers into short English
 * texts. ConnectErrorNumber is for errors met while a socket is opened, bound or connected; it
 * handles those errors itself and passes every other errno to SystemErrorNumber. SystemErrorNumber
 * is for errors on a connection that is already established. SocketErrorText then gives the words
 * for the number either one returns.
 */
#include "platform/net/socket_errors.h"

#include <cerrno>

namespace quilm {

std::string SocketErrorText(int number) {
  switch (number) {
    case kSockPermissionDenied:
      return "Permission denied";
    case kSockWouldBlock:
      return "Operation would block";
    case kSockInProgress:
      return "Operation now in progress";
    case kSockMessageTooLong:
      return "Message too long";
    case kSockNotSupported:
      return "Operation not supported";
    case kSockAddressInUse:
      return "Address already in use";
    case kSockAddressNotAvailable:
      return "Address not available";
    case kSockNetworkDown:
      return "Network is down";
    case kSockNetworkUnreachable:
      return "Network is unreachable";
    case kSockConnectionAborted:
      return "Connection aborted";
    case kSockConnectionReset:
      return "Connection reset by the peer";
    case kSockNoBufferSpace:
      return "No buffer space available";
    case kSockNotConnected:
      return "Socket is not connected";
    case kSockTimedOut:
      return "Connection timed out";
    case kSockConnectionRefused:
      return "Connection refused";
    case kSockHostUnreachable:
      return "No route to host";
    case kSockHostNotFound:
      return "Host not found";
    case kSockTryAgain:
      return "Host not found, try again";
    case kSockWrongState:
      return "Wrong connection state for the request";
    case kSockInvalidOperation:
      return "Invalid operation in the current state";
    default:
      return "Socket error";
  }
}

// Any errno not listed here, zero included, becomes kSockConnectionAborted (10053); ENOBUFS and
// ENOMEM both become 10055.
int SystemErrorNumber(int error) {
  switch (error) {
    case ECONNRESET:
      return kSockConnectionReset;
    case ETIMEDOUT:
      return kSockTimedOut;
    case EHOSTUNREACH:
      return kSockHostUnreachable;
    case ENETUNREACH:
      return kSockNetworkUnreachable;
    case ENETDOWN:
      return kSockNetworkDown;
    case ENOBUFS:
    case ENOMEM:
      return kSockNoBufferSpace;
    default:
      return kSockConnectionAborted;
  }
}

// Setup errors are matched first, and the rest fall through: ECONNREFUSED gives 10061, "Connection
// refused", while ECONNRESET still reaches SystemErrorNumber and gives 10054.
int ConnectErrorNumber(int error) {
  switch (error) {
    case ECONNREFUSED:
    // An EINVAL from connecting is reported as a refused connection too.
    case EINVAL:
      return kSockConnectionRefused;
    case EACCES:
    case EPERM:
      return kSockPermissionDenied;
    case EADDRINUSE:
      return kSockAddressInUse;
    case EADDRNOTAVAIL:
      return kSockAddressNotAvailable;
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT:
      return kSockNotSupported;
    case EMFILE:
    case ENFILE:
    // Running out of descriptors (EMFILE, ENFILE) and EAGAIN are all reported as no buffer space,
    // 10055.
    case EAGAIN:
      return kSockNoBufferSpace;
    default:
      return SystemErrorNumber(error);
  }
}

}  // namespace quilm
