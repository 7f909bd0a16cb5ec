/*
 * Maps a socket error code to a user-readable text through one switch, with Entry giving each text
 * the same shape so that a caller can show it whole or, like the update engine, keep only its
 * title line.
 */
#include "services/update/ErrorCodeHandler.h"

namespace ErrorCodeHandler {

namespace {
// A title must not contain a line feed, because the update engine cuts the text at the first one
// to get its status.
std::string Entry(const std::string& title, const std::string& explanation) {
    return title + "\n\n" + explanation;
}
}  // namespace

std::string GetSocketErrorMsg(int64_t code) {
    switch (code) {
        case 100:
            return Entry("OpenDriverError (Code 100)",
                         "There was an error opening and initializing the socket driver. Either "
                         "Open Transport (on the Macintosh), or WinSock (on Windows) is not "
                         "installed, or the version is too early.");
        // These codes are known but have no text, so they must stay apart from the default, which
        // would call them unknown. A caller that adds a prefix has to expect an empty result.
        case 101:
        case 102:
        case 104:
            return "";
        case 103:
            return Entry("NameResolutionError (Code 103)",
                         "Unable to resolve the address that was specified. A prime example of "
                         "this would be a mistyped IP address, or a domain name of an unknown or "
                         "unreachable host. This could be casued by a lack of an Internet "
                         "connection if trying to connect to a web site.");
        case 105:
            return Entry("AddressInUseError (Code 105)",
                         "Cannot use the socket to connect on the port specified, because that "
                         "port is already in use by another application.");
        case 106:
            return Entry("InvalidStateError (Code 106)",
                         "The socket is not in the proper state to perform the requested option.");
        case 107:
            return Entry(
                "InvalidPortError (Code 107)",
                "The port specified for the socket to be used is invalid. This could mean that the "
                "port number is less than 0, or greater than 65,535. It could also mean that you "
                "do not have enough privileges to bind to that port. This happens under Mac OS X "
                "and Linux if you are not running as root and try to bind to a port below 1024. "
                "You can only bind to ports less than 1024 if you have root privileges. A normal "
                "'Admin' user does not have root privileges.");
        // This explanation has a blank line of its own, so only the first blank line in a text
        // separates title from explanation.
        case 108:
            return Entry("OutOfMemoryError (Code 108)",
                         "The application no longer has sufficient memory to use the socket "
                         "requested.\n\nPlease quit other applications to free up system memory "
                         "and then try again.");
        // Takes every other number, negative ones included: 109 gives the title "Unknown Socket
        // Error" and the explanation "Code: 109".
        default:
            return Entry("Unknown Socket Error", "Code: " + std::to_string(code));
    }
}

}  // namespace ErrorCodeHandler
