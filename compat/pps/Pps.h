// PPS objects on Linux.
//
// On the tablet the platform talks to system services through PPS objects: text files under /pps whose lines
// are "name:encoding:value" attributes. Here every such object lives below a PPS root folder
// (QUORVANE_PPS_ROOT, else one of the process's own, $XDG_RUNTIME_DIR/quorvane/<pid> or /tmp/quorvane-<uid>/<pid>,
// removed when the process ends), so "/pps/services/..." becomes "<root>/pps/services/...".
//
// Two kinds of object:
// - a plain object (locale, battery, charger) is a regular file. Reading it gives its whole current text;
//   it has news when the file changed since the descriptor last read it.
// - a channel (the navigator's control object) is a FIFO that peers write changes into, and whose replies
//   the program writes go to "<object>.out" beside it (appended, one write per message), so the program never
//   reads its own replies back. A read of a channel gives exactly one change, even when several writes
//   arrived together.
//
// The encoder and the decoder below handle the PPS text form; they keep no state outside their records.
#pragma once

#include <sys/select.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// Conditions and actions of ionotify that the platform uses.
constexpr int _NOTIFY_ACTION_POLL = 3;
constexpr int _NOTIFY_COND_INPUT = 0x10000000;

struct sigevent;

// Asks whether a PPS descriptor has input waiting without blocking. With action 3 and the input condition,
// returns the input condition when something is waiting, 0 when not, and -1 for a descriptor that is not an
// open PPS object (callers treat -1 as nothing pending).
int ionotify(int fd, int action, int flags, const struct sigevent* event);

// The PPS root folder in use (no trailing slash). Made on first use.
const char* pps_root();
// Maps a PPS path ("/pps/...") to its file below the root into buffer; returns false when it does not fit.
bool pps_map_path(const char* ppsPath, char* buffer, size_t capacity);

// Opens a PPS object. A path ending in "/control" is a channel: its FIFO is made when missing and opened
// read-write without blocking. Other objects are opened as regular files with the given flags. Returns a
// descriptor or -1 (errno set).
int pps_open(const char* ppsPath, int oflags);
// Reads the object's current text (plain object) or the next change (channel). At most count bytes; the text
// is not terminated. Returns the byte count, 0 when there is nothing, -1 on error.
ssize_t pps_read(int fd, void* buffer, size_t count);
// Writes to the object: for a channel, appends one message to its ".out" file.
ssize_t pps_write(int fd, const void* data, size_t count);
int pps_close(int fd);

// select() that also sees changes a channel has already taken from its FIFO but not yet handed out.
int pps_select(int nfds, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, struct timeval* timeout);

// Injects a change into every channel this process has open whose path ends in the given suffix (for example
// "/navigator/control"), as if a peer had written it; peers that share the channel's FIFO never see it. Returns
// the number of channels reached. Safe to call from a signal handler.
int pps_channel_inject(const char* suffix, const char* text);

// SIGINT, SIGTERM and SIGHUP end the process with status 0: the first becomes the navigator's exit message, and
// when the program has not ended a few seconds later (or at a second signal, or with no navigator channel open)
// the process ends at once. Installed by the first open of the navigator channel.
void pps_install_exit_signals();

// ---------------------------------------------------------------------------------------------------------------
// Decoder

enum pps_decoder_error_t {
    PPS_DECODER_OK = 0,
    PPS_DECODER_NO_MEM,
    PPS_DECODER_PARSE_ERROR,
    PPS_DECODER_NOT_FOUND,
    PPS_DECODER_WRONG_TYPE,
    PPS_DECODER_CONVERSION_FAILED,
    PPS_DECODER_POP_AT_ROOT,
    PPS_DECODER_BAD_ARGUMENT,
};

enum pps_node_type_t {
    PPS_TYPE_NONE = 0,
    PPS_TYPE_STRING,
    PPS_TYPE_NUMBER,
    PPS_TYPE_BOOL,
    PPS_TYPE_OBJECT,
    PPS_TYPE_UNKNOWN,
};

constexpr int kPpsDecoderMaxAttributes = 64;

struct pps_attribute_t {
    const char* name;
    const char* encoding;
    const char* value;
};

struct pps_decoder_t {
    const char* objectName;  // text after "@", or null
    pps_attribute_t attributes[kPpsDecoderMaxAttributes];
    int attributeCount;
    int depth;       // 0 at the root, 1 inside the object
    bool truncated;  // more attributes than the record holds
};

pps_decoder_error_t pps_decoder_initialize(pps_decoder_t* decoder, char* text);
// Parses text in place (line ends become terminators); the decoder points into it afterwards.
pps_decoder_error_t pps_decoder_parse_pps_str(pps_decoder_t* decoder, char* text);
// Enters the object (name null or the object's own name).
pps_decoder_error_t pps_decoder_push(pps_decoder_t* decoder, const char* name);
pps_decoder_error_t pps_decoder_pop(pps_decoder_t* decoder);
pps_decoder_error_t pps_decoder_get_string(pps_decoder_t* decoder, const char* name, const char** value);
pps_decoder_error_t pps_decoder_get_int(pps_decoder_t* decoder, const char* name, int* value);
pps_decoder_error_t pps_decoder_get_bool(pps_decoder_t* decoder, const char* name, bool* value);
pps_node_type_t pps_decoder_type(pps_decoder_t* decoder, const char* name);
void pps_decoder_cleanup(pps_decoder_t* decoder);

// ---------------------------------------------------------------------------------------------------------------
// Encoder

enum pps_encoder_error_t {
    PPS_ENCODER_OK = 0,
    PPS_ENCODER_NO_MEM,
    PPS_ENCODER_BAD_NAME,
    PPS_ENCODER_BAD_VALUE,
};

constexpr size_t kPpsEncoderCapacity = 2048;

struct pps_encoder_t {
    char buffer[kPpsEncoderCapacity];
    size_t length;
    bool json;
    bool overflow;  // a value did not fit; the text is cut at the last whole line
};

void pps_encoder_initialize(pps_encoder_t* encoder, bool json);
pps_encoder_error_t pps_encoder_add_string(pps_encoder_t* encoder, const char* name, const char* value);
pps_encoder_error_t pps_encoder_add_int(pps_encoder_t* encoder, const char* name, int value);
pps_encoder_error_t pps_encoder_add_bool(pps_encoder_t* encoder, const char* name, bool value);
const char* pps_encoder_buffer(const pps_encoder_t* encoder);
int pps_encoder_length(const pps_encoder_t* encoder);
void pps_encoder_reset(pps_encoder_t* encoder);
void pps_encoder_cleanup(pps_encoder_t* encoder);
