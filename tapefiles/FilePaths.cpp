#include "FilePaths.h"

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
