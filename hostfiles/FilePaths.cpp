#include "FilePaths.h"

#include <algorithm>

std::string ExtractFileDir(const std::string& path) {
    const auto at = path.find_last_of('/');
    if (at == std::string::npos) return {};
    return at == 0 ? std::string("/") : path.substr(0, at);
}

std::string ExtractFilePath(const std::string& path) {
    const auto at = path.find_last_of('/');
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string ExtractFileName(const std::string& path) {
    const auto at = path.find_last_of('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

namespace {

bool Printable(unsigned char c) { return c >= 0x20 && c < 0x7F; }

} // namespace

std::string HostFileName(const std::string& name) {
    std::string host;
    for (const char c : name) host += Printable(static_cast<unsigned char>(c)) && c != '/' && c != '\\' ? c : '_';
    if (host.find_first_not_of('.') == std::string::npos) host = std::string(std::max<std::size_t>(1, host.size()), '_');
    return host;
}

std::string VisibleName(const std::string& name) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            shown += "\\\\";
        else if (Printable(byte))
            shown += c;
        else
            shown += {'\\', 'x', Hex[byte >> 4], Hex[byte & 0x0F]};
    }
    return shown;
}
