// Turning the game's output stream into what a modern terminal understands.
//
// The game writes Shift_JIS (code page 932) text and the PC-98 console's
// sequences, and counts every two-byte character as two columns. The
// translator converts the text to the terminal's encoding, maps the PC-98
// sequences onto their VT/xterm equivalents, and pads characters the terminal
// draws one column wide back to the two columns the game counted. Pure: no
// I/O, so every byte it produces can be checked in-process.
//
// What comes out is always well-formed, whatever goes in:
//   - text bytes that are no Shift_JIS character (a lead byte without a valid
//     trail, 0x80, 0xA0, 0xFD..0xFF) become one '?' each; a well-formed
//     two-byte code that code page 932 leaves unassigned, or that the target
//     encoding cannot show, becomes "??". So the columns the game counted
//     stay right.
//   - control sequences other than those the game uses are dropped whole, so
//     nothing the terminal would misread reaches it; of the single control
//     bytes only BEL, BS, TAB, CR and LF (written as CR LF) go out.
// A character or a sequence cut in two by the end of one call is completed by
// the next call.
//
// The game's screen is 80 columns wide, and its longer lines rely on an
// 80-column terminal wrapping them. The translator follows the cursor's
// column and wraps such text itself, where such a terminal would, so that a
// wider window shows every screen as an 80-column one does: text that
// would pass the 80th column goes on at the start of the next line (a
// two-column character that does not fit whole goes there entirely), and
// the cursor is never moved past the 80th column.
#pragma once

#include <cstddef>
#include <string>

// The width of the screen the game draws on.
constexpr int OUTPUT_COLUMNS = 80;

enum Output_Encoding {
    OUTPUT_UTF8,       // text converted to UTF-8
    OUTPUT_SHIFT_JIS,  // the terminal reads Shift_JIS itself: text bytes unchanged
    OUTPUT_CODESET,    // text converted by a Codeset_Encoder to some other codeset
};

// Converts one character, given as UTF-8, into the terminal's codeset: the
// bytes written to out[0..cap), or 0 when the codeset has no such character.
// Each call stands alone (any shift state back to the initial one at its
// end), so ASCII and control sequences may follow. On POSIX iconv does it
// (console/posix/iconv_codeset.h); the translator itself needs no system
// library.
struct Codeset_Encoder {
    size_t (*Encode)(void* context, const char* utf8, size_t len, char* out, size_t cap);
    void* context;
};

// The encoding to use for a locale codeset as nl_langinfo(CODESET) names it.
// A plain C/POSIX locale (ASCII) counts as UTF-8: the game needs more than
// ASCII, and the terminals such a locale runs on are UTF-8 nowadays.
Output_Encoding Encoding_For_Codeset(const char* codeset);

// Whether the terminal draws the character two columns wide whatever its
// setting for ambiguous characters: East Asian Wide or Fullwidth in
// Unicode 15. Exact for the Basic Multilingual Plane, which is all that code
// page 932 reaches; beyond it only the ideographic planes count.
bool Is_East_Asian_Wide(char32_t cp);

class Output_Translator {
public:
    Output_Translator() = default;
    Output_Translator(const Output_Translator&) = delete;
    Output_Translator& operator=(const Output_Translator&) = delete;

    // Chooses the target. Code page 932 is decoded with the project's own
    // table (console/cp932.h); OUTPUT_CODESET needs an encoder, which must
    // outlive the translator. Returns false when OUTPUT_CODESET comes
    // without one; the translator then stays unusable until a successful
    // Open.
    bool Open(Output_Encoding encoding, const Codeset_Encoder* encoder = nullptr);

    // How many columns the terminal draws an East Asian ambiguous character
    // in (1 or 2; 1 until told otherwise). With 1, every two-byte character
    // that is not wide is padded to two columns.
    void Set_Ambiguous_Width(int columns);
    int Ambiguous_Width() const { return miAmbiguousWidth; }

    // No colour: every SGR parameter that sets a foreground or background
    // colour (30-37, 39, 40-47, 49, 90-97, 100-107, and 38 and 48 with
    // their arguments) is left out; bold and the reset stay, and a
    // sequence left with nothing is not written at all.
    void Set_No_Color(bool lbNoColor) { mbNoColor = lbNoColor; }

    // Appends the translation of bytes[0..len) to out. Appending is the only
    // allocation, and only when out has to grow.
    void Translate(const char* bytes, size_t len, std::string& out);

    // Appends the translation of bytes that stand apart from the stream
    // (a repaint of the whole screen between two of the game's writes): a
    // character or sequence the stream left incomplete is neither spoilt
    // by them nor completed, and still waits for the stream's next call.
    // One they leave incomplete themselves is dropped.
    void Translate_Aside(const char* bytes, size_t len, std::string& out);

    // Forgets a character or sequence left incomplete by the last call.
    void Reset();

private:
    enum Parse_State { PARSE_TEXT, PARSE_ESCAPE, PARSE_CSI };

    void Text_Byte(unsigned char b, std::string& out);
    // Before text of width columns: a line end first when it does not fit
    // on the line, then the columns taken.
    void Take_Columns(int width, std::string& out);
    // Before a relative move: a wrap that was due is dropped, the cursor
    // put on the 80th column, as an 80-column terminal leaves it.
    void Settle(std::string& out);
    void Cursor_Forward(int columns, std::string& out);
    // Follows a cursor position or move; false when it wrote the move
    // itself, changed to stay within the 80 columns.
    bool Cursor_Move(unsigned char final_byte, const char* params, size_t len, std::string& out);
    void Finish_Csi(unsigned char final_byte, std::string& out);
    void Colorless_Sgr(const char* params, size_t len, std::string& out);
    void Double_Byte(unsigned char lead, unsigned char trail, std::string& out);
    void Single_Kana(unsigned char b, std::string& out);
    bool Encode(char32_t cp, const char* utf8, size_t utf8_len, std::string& out);

    bool mbOpen = false;
    Output_Encoding mEncoding = OUTPUT_UTF8;
    Codeset_Encoder mEncoder = {nullptr, nullptr};  // OUTPUT_CODESET only
    int miAmbiguousWidth = 1;
    bool mbNoColor = false;

    // The cursor's column, from 0; OUTPUT_COLUMNS after text that filled
    // the last one, when the next character wraps.
    int miColumn = 0;

    Parse_State mState = PARSE_TEXT;
    int miPendingLead = -1;  // a lead byte waiting for its trail, or -1
    // Parameter and intermediate bytes of the control sequence being read.
    // The game's longest is "00;00"; anything past the buffer is dropped.
    static constexpr size_t kCsiCapacity = 16;
    char mcCsi[kCsiCapacity] = {};
    size_t miCsiLen = 0;
    bool mbCsiOverlong = false;

    // The horizontal rules in the target encoding, for padding the box
    // characters whose right arm must reach the next column.
    char mcHeavyRule[8];
    size_t miHeavyRuleLen = 0;
    char mcLightRule[8];
    size_t miLightRuleLen = 0;
};
