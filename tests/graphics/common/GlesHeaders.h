// The installed Khronos OpenGL ES 1.1 and 2.0 headers, read at test time: every GL_ constant with its value and
// every function prototype with its parameter declarations.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace GlesHeaders {

// The order matters for names that two headers share: emplace keeps the entry read first, so GLES
// wins over GLES2. Each path is also the key into Headers::order, so callers must spell it exactly
// as here.
inline const char* const kPaths[] = {"/usr/include/GLES/gl.h", "/usr/include/GLES/glext.h", "/usr/include/GLES2/gl2.h",
                                     "/usr/include/GLES2/gl2ext.h"};

struct Prototype {
    std::string header;
    std::vector<std::string> params;  // each declaration as written, "const GLchar *name"
};

struct Headers {
    // Turns false when a header cannot be opened. The remaining headers are still read, so the
    // maps may be partly filled and callers check this first.
    bool complete = true;
    std::map<std::string, uint32_t> constants;
    std::map<std::string, Prototype> functions;
    std::map<std::string, std::vector<std::string>> order;  // header -> its functions in header order
};

inline std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t");
    // A blank string has no first non-blank, and substr from npos would throw.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

inline const Headers& Read() {
    static const Headers headers = [] {
        Headers h;
        // The value must be a bare decimal or hexadecimal literal that ends the line; expressions
        // and suffixed numbers are passed over.
        const std::regex define(R"(^#define\s+(GL_\w+)\s+(0x[0-9A-Fa-f]+|[0-9]+)\s*$)");
        const std::regex prototype(R"(^GL_API(?:CALL)?\s+.*GL_APIENTRY\s+(gl\w+)\s*\((.*)\);\s*$)");
        for (const char* path : kPaths) {
            std::ifstream in(path);
            if (!in) {
                h.complete = false;
                continue;
            }
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (std::regex_match(line, m, define)) {
                    // Base 0 makes stoul read "0x0DE1" as hexadecimal and "1" as decimal.
                    h.constants.emplace(m[1], static_cast<uint32_t>(std::stoul(m[2], nullptr, 0)));
                } else if (std::regex_match(line, m, prototype)) {
                    Prototype p;
                    p.header = path;
                    std::stringstream list(m[2].str());
                    std::string param;
                    while (std::getline(list, param, ',')) {
                        param = Trim(param);
                        // "(void)" thus yields an empty list, equal in size to an empty
                        // descriptor.
                        if (!param.empty() && param != "void") p.params.push_back(param);
                    }
                    h.order[path].push_back(m[1]);
                    h.functions.emplace(m[1], p);
                }
            }
        }
        return h;
    }();
    return headers;
}

}  // namespace GlesHeaders
