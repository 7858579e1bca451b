/*
 * Serialises shader component records into a byte buffer, alone or behind header words. Each
 * public writer checks its whole input first, then opens a ByteWriter on the caller's buffer and
 * emits fields through the one shared record layout, so program and component files cannot drift
 * apart.
 */
#include "content/shaders/ShaderProgramWriter.h"

#include <cstdio>

#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::Shaders {

namespace {

// The limit is inclusive and counts bytes, not characters: a 31-byte name passes, 32 fails.
bool fits(const std::string& text, size_t limit, const char* what, const std::string& component) {
    if (text.size() <= limit) return true;
    Qel::Log::Error("shader component '%s': the %s '%s' is longer than %zu bytes", component.c_str(), what,
                    text.c_str(), limit);
    return false;
}

// Stops at the first breach, so one bad record logs one message.
bool valid(const ComponentRecord& c) {
    if (!fits(c.name, kMaxNameLength, "name", c.name) || !fits(c.bodyFile, kMaxPathLength, "body file", c.name) ||
        !fits(c.entryFile, kMaxPathLength, "entry file", c.name))
        return false;
    for (const UniformDeclaration& u : c.uniforms)
        if (!fits(u.name, kMaxNameLength, "uniform name", c.name)) return false;
    return true;
}

// Checks no lengths itself; callers must run valid() first.
void record(const ComponentRecord& c, Qel::IO::ByteWriter& w) {
    // The uniform count leads the record, although the uniforms themselves come last.
    w.i32(static_cast<int32_t>(c.uniforms.size()));
    w.string(c.name);
    w.i32(c.stage);
    w.i32(c.sortKey);
    w.string(c.bodyFile);
    w.string(c.entryFile);
    for (const UniformDeclaration& u : c.uniforms) {
        w.string(u.name);
        w.i32(u.type);
    }
}

}  // namespace

bool writeComponentRecord(const ComponentRecord& component, std::vector<uint8_t>& out) {
    if (!valid(component)) return false;
    Qel::IO::ByteWriter w(out);
    record(component, w);
    return w.ok();
}

bool writeProgramFile(const std::vector<ComponentRecord>& components, std::vector<uint8_t>& out) {
    // A separate pass, so a bad third component is caught before the first is written.
    for (const ComponentRecord& c : components)
        if (!valid(c)) return false;
    Qel::IO::ByteWriter w(out);
    w.i32(0);
    w.i32(0);
    // An empty list still gives a file: three zero words.
    w.i32(static_cast<int32_t>(components.size()));
    for (const ComponentRecord& c : components) record(c, w);
    return w.ok();
}

bool writeComponentFile(const ComponentRecord& component, std::vector<uint8_t>& out) {
    if (!valid(component)) return false;
    Qel::IO::ByteWriter w(out);
    w.i32(0);
    w.i32(0);
    record(component, w);
    return w.ok();
}

}  // namespace Quorvane::Content::Shaders
