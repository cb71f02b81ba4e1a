// SPDX-License-Identifier: MIT
#include "terminal/help_text.h"

#include <cstddef>
#include <string>
#include <vector>

#include "terminal/encryption_sentence.h"
#include "terminal/platform/password_input.h"
#include "window_rules/password_rule.h"

namespace terminal {

// Holds the program's help as data and renders it in two ways: HelpText as plain text for a
// terminal, ManualPage as roff. Both walk the list that Sections returns, so a row added to a
// shared section reaches both; HelpText lays it out with Fill, while ManualPage escapes it with
// Roff and TaggedParagraphs. The examples, environment, files and see-also parts go to the manual
// page alone. The vectors and strings here are built during start-up, so neither function may be
// called from another source file's static initialiser.
const char* const Version = QUILLPACK_VERSION;

namespace {

// The pointers own nothing; the rows here point at string literals. Write the text as the reader
// should see it, without roff markup or line breaks: Fill breaks it at spaces, and Roff escapes
// backslashes, so markup put here would be printed as it stands.
struct Row {
    const char* term;  // an option with its value, or an exit status
    const char* text;
};

// A section may have a lead, rows or both. An absent lead must be "" and not null, because both
// renderers read its first character to decide whether to print it.
struct Section {
    const char* title;
    const char* lead;  // a sentence under the title, or ""
    std::vector<Row> rows;
    // Applies unless a section gives a fourth value, as ExitStatus does. The manual page ignores
    // it, since roff does its own layout.
    std::size_t textColumn = 24;  // where the rows' texts start in --help
};

// Lower case and without a full stop, because HelpText puts the version and a colon before it and
// a full stop after it, and the manual's NAME line puts it after a dash.
const char* const Summary = "pack files into a self-extracting program, and unpack one";

// The last literal ends with a space because the preprocessor's sentence is joined directly to it;
// the macro must therefore expand to a string literal.
const char* const Description =
    "Quillpack writes a copy of itself with the files appended and compressed: an archive "
    "that is a program. Run without options, it opens its window; FILEs named then are "
    "added to the window's list. Run as an archive, the window unpacks. With one of the "
    "options below it works in the terminal, needs no display and opens no window. "
    QUILLPACK_ENCRYPTION_SENTENCE;

// ManualPage recognises this section by its address and opens OPTIONS in front of it, so it has to
// stay first in the plain program's list.
const Section Making{
    "Making an archive",
    "",
    {
        {"-o, --output ARCHIVE",
         "write ARCHIVE, a program that unpacks the FILEs; a FILE that is a folder is "
         "stored whole (see Folders); unreadable files, a name taken by an earlier FILE, "
         "and devices, FIFOs and sockets inside a folder are named and left out; - writes "
         "it to standard output (not a terminal). The archive is encrypted with the "
         "password (see Encryption)"},
        {"--no-encrypt",
         "with -o, write the plain layout the window writes: compressed only, readable "
         "without the password by any zlib decoder, names and sizes in plain text"},
        {"--windows",
         "with -o, write an archive for Windows, encrypted as any other (the plain layout "
         "with --no-encrypt): its program is the Windows "
         "program installed with this one (checked against the SHA-256 this build recorded), "
         "and a name Windows cannot hold (CON, NUL, COM0, CONIN$ and the other device names, a "
         "trailing dot or space, <>:\"|?*, a backslash, a control character), or one that "
         "differs only in case from a name stored before it, is named and left out. "
         "Windows keeps the times and applies no permission bits"},
        {"--overwrite",
         "replace an existing ARCHIVE; when unpacking, replace existing files (without it "
         "they are named and kept)"},
    },
};

// Takes the place of Making in the help of an archive. With no rows, it prints as its title and
// one paragraph.
const Section MakingFromArchive{
    "Making an archive",
    "Archives are made by the plain quillpack program only; an archive refuses -o.",
    {},
};

// The description of escapes follows EscapedText, and the field names and the "eight to an item"
// follow the table in the entry list (seven fields and the name), so a change to either needs a
// change here. Backslashes are escaped twice on the way to the page: four in the source are two in
// --help, and Roff turns those into \e\e, which roff shows as two.
const Section Unpacking{
    "Unpacking an archive",
    "Run the archive itself, or name it as ARCHIVE, the first word that is no option: a "
    "named ARCHIVE is read as data and never run; - reads it from standard input (not a "
    "terminal) into a private temporary file that is gone when the run ends. The PATHs "
    "after it (every word, for an archive run by itself) ask for just those: each is a "
    "stored path, as --list shows it (a trailing / aside), and takes the item of that name "
    "and everything below it, by whole parts (a takes a and a/b, not ab); only their blocks "
    "are read, the folders above them are made (those the archive holds with their bits "
    "and times), and a PATH that names nothing is said and costs status 1 while the rest "
    "goes on. The window unpacks everything. Names are printed with whatever "
    "could drive the terminal or turn text around written out: \\\\ for a backslash (not on "
    "Windows, where it separates a path's parts), \\t, \\n, \\r, \\e, \\xHH for "
    "other control bytes and bytes that are not UTF-8, \\uHHHH for encoded controls and the "
    "controls of direction (U+202A to U+202E, U+2066 to U+2069).",
    {
        {"-l, --list",
         "list the entries, then the folders, then the links, under a header, one line "
         "each: size and stored size in bytes, the stored size as a percentage of the size "
         "(\"-\" where there are none), the kind (file, folder, link), the permission bits "
         "in octal, the time in UTC, a link's target and the stored path, last; then a line "
         "\"Total: ...\" with the entries' sums (with PATHs, of the items they name, the only "
         "ones listed). An entry's line starts with a figure or "
         "\"-\", so no name can pass for the total, and a last line saying whether the "
         "archive is encrypted. Asks the password only for an encrypted archive, whose "
         "names are sealed (--password-file, or on the terminal)"},
        {"--tab",
         "with --list, the form for scripts: a line of the fields' names (size, stored, ratio, "
         "kind, bits, time, target, name), then one line per item with its fields separated "
         "by tabs, and no total. The name is last; fields added later come before it, so "
         "find a field by its name in the first line"},
        {"--null",
         "with --list, the form for scripts that take names as they are: no header and no "
         "total; every field of an item, in --tab's order, ends with a NUL byte, eight to "
         "an item, and a link's target and the name are the archive's bytes, not escaped"},
        {"-t, --test",
         "check the password and every entry without writing anything (an encrypted "
         "archive's entries are checked against their seals too). An entry passes only "
         "when it inflates to exactly the size its index gives and its block holds nothing "
         "after its end; -d writes no other. An index whose text does not end with *EIDX* "
         "on a line of its own, with anything but zero bytes or a well-formed extension "
         "after its text, or whose entries' blocks do not fill exactly what lies between "
         "the program's end and the index, is damaged"},
        {"-d, --extract-to DIR",
         "unpack into DIR, folders and links included; DIR and the folders above it are "
         "made (with the bits the umask leaves) when they do not exist, and the run says "
         "so; of two entries with one name the first is kept and the others are named"},
    },
};

// Ties the words "at most 128 KiB" under --password-file to the constant the reader uses: the
// build stops if the limit is no longer 131072 until the text and this line are changed together.
static_assert(platform::PasswordLimit == 128 * 1024, "--password-file's help names the limit");

// The limit of 10000000 files is written out by hand here and again under exit status 4; keep the
// two alike.
const Section Folders{
    "Folders",
    "A folder named is walked, links inside it never followed, and everything under it is "
    "stored under the folder's own name: photos, photos/ and . inside photos all store "
    "photos/2024/a.jpg. A file named is stored under its name alone, a link named is "
    "followed. Kept: the permission bits (read, write and execute; never set-id or "
    "sticky), the modification times, empty folders (an archive of them only makes them), "
    "and links inside a folder, made again as links; never the owners. A file that fails "
    "for lack of space while others are written is tried again alone once they are done, "
    "the smallest first, until one finds no space either; the file already under its name "
    "stays. One archive holds at most 10000000 files; a reader counts "
    "an index's lines as it inflates and refuses one of more as damaged before it keeps "
    "any, so an archive of a megabyte whose index would inflate to a gibibyte of short "
    "lines costs a tenth of a second and under 100 MiB. Older versions "
    "of Quillpack unpack an archive with folders flat, every file under its last name, and "
    "see an archive whose index did not fit its area as empty.",
    {},
};

// The figures are plain text that no assertion checks, and some depend on others: 3 passes over 64
// MiB make 192 MiB, and 4 times that is the 768 MiB named as the upper bound. A change to the
// parameters written into archives means working these out again.
const Section Encryption{
    "Encryption",
    "An archive made with -o is encrypted: its key comes from the password by Argon2id (3 "
    "passes over 64 MiB, a random salt per archive), and every file's compressed bytes and "
    "the whole index (names, sizes, bits, times, folders, links) are sealed with "
    "ChaCha20-Poly1305, so that nothing of them can be read, and no change to them passes "
    "unnoticed, without the password. No two chunks are sealed under one nonce: a file that "
    "fails while the archive is made keeps its block's number, and an archive in which one "
    "failed before the last kept file says so in its sealed index, which earlier versions "
    "refuse as needing a newer version. A reader derives the key only when the archive asks "
    "for 2 passes over 19 MiB at least, at most 4 times what this version writes (768 MiB "
    "over all passes) and 256 MiB, and a salt that is not all zeros; it refuses any other "
    "archive with its own message (3) before deriving anything. While a password or key is "
    "held the process makes no core file and is not dumpable. Not hidden: that it is a "
    "Quillpack archive and its program, the key derivation's parameters and salt, the "
    "index's size padded to a Padmé length (within about 12%), and the archive's total "
    "length; not the number of files or their sizes. The program "
    "in front of an archive can be replaced by whoever can change the file: open an "
    "archive that matters with an installed Quillpack (-d DIR ARCHIVE), which reads it as "
    "data and runs nothing of it. The window writes the plain layout, as --no-encrypt "
    "does; its password only gates unpacking and can be guessed offline at tens of "
    "thousands of guesses a second per core: use it nowhere else. Both faces read both "
    "kinds; readers of the plain layout find no entry in an encrypted archive.",
    {},
};

// Shown in both kinds of help. The lead restates the rules of ReadCommandLine for bundled short
// options and for values, so the two must change together.
const Section Common{
    "Options for every run",
    "Short options combine (-qt) and take their value attached or as the next word (-oFILE, "
    "-d DIR); long ones take it as --name=VALUE or --name VALUE.",
    {
        {"--password-file FILE",
         "read the password from the first line of FILE (- for standard input), at most "
         "128 KiB of it; without it the password is asked on the terminal, twice when "
         "making an archive"},
        {"-q, --quiet", "show no progress and no information messages, only warnings and errors"},
        {"-h, --help", "show this help and exit"},
        {"-V, --version", "show the version and exit"},
    },
};

// The options are the toolkit's own, so they are named in a single paragraph instead of getting
// rows with explanations.
const Section Window{
    "Window options",
    "Passed to the toolkit when the window opens: -platform NAME, -display NAME, -style NAME, "
    "-geometry GEOMETRY, -qwindowgeometry GEOMETRY, -reverse (also with two dashes).",
    {},
};

// The numbers 0 to 4 are those of the enum in exit_status.h and must stay in step with it; 130 is
// 128 plus 2, the number of the interrupt signal. The terms are short, so the texts start at
// column 10: "128+N" with its two-space indent takes 7 columns and leaves 3 for the gap.
const Section ExitStatus{
    "Exit status",
    "",
    {
        {"0", "everything done (an archive with no files, folders or links lists and "
              "unpacks as empty; one of empty folders only makes them)"},
        {"1",
         "done, but some files were left out, damaged or skipped, folders or links of "
         "the archive not made, or a PATH named nothing (each named)"},
        {"2",
         "wrong usage: unknown option, missing value, no password source, password file "
         "unreadable, password refused, no ARCHIVE named, -o from an archive"},
        {"3",
         "wrong password, or the file named is not an archive, its index is damaged, it "
         "needs a newer version, it is encrypted and this build cannot decrypt, or its key "
         "derivation is out of bounds; --list, -t and -d refuse the same archives alike"},
        {"4",
         "could not write: the output or DIR cannot be created, or the output exists (see "
         "--overwrite), a write failed, a folder or link could not be made, the disk is "
         "full or the file-size limit is reached, more than 10000000 files"},
        {"128+N", "stopped by signal N (130 for Ctrl-C); nothing half-written is left"},
    },
    10,
};

// The manual page's examples, the README's terminal examples word for word: a command,
// then what it does.
const std::vector<Row> Examples{
    {"quillpack -o photos.run *.jpg", "make an archive; asks the password twice"},
    {"quillpack -o album.run photos", "a whole folder, stored as photos/..."},
    {"quillpack --list photos.run", "sizes, kind, bits, time, path; asks the password"},
    {"quillpack -o notes.run --no-encrypt notes", "the plain layout, readable without it"},
    {"quillpack -o photos.exe --windows photos", "an archive for Windows"},
    {"quillpack --list --tab photos.run | awk -F'\\t' 'NR > 1 { print $NF }'",
     "the names, for a script"},
    {"quillpack -t photos.run --password-file pw.txt",
     "check the password and every entry, write nothing"},
    {"quillpack -d photos photos.run --password-file pw.txt",
     "unpack into photos, made if need be"},
    {"./photos.run -d photos", "the archive unpacks itself the same way"},
    {"quillpack -d out album.run photos/2024 --password-file pw.txt",
     "only what is stored under photos/2024"},
    {"printf '%s\\n' \"$PASSWORD\" | quillpack -o out.run a b --password-file -",
     "password on standard input"},
};

// What the environment changes. The toolkit reads more of it once the window is open;
// these decide what the program does before that, and where its private files go.
const std::vector<Row> Environment{
    {"DISPLAY, WAYLAND_DISPLAY",
     "a display for the window; where both are unset (and neither -platform nor "
     "QT_QPA_PLATFORM names one), the program opens no window: it says how to make or "
     "unpack an archive in the terminal, and an archive started from a terminal offers to "
     "unpack there"},
    {"QT_QPA_PLATFORM", "the toolkit's platform for the window (offscreen, xcb, wayland ...)"},
    {"TMPDIR",
     "the folder where an archive read from standard input (-) is kept while it is read, "
     "in a file without a name; /tmp where it is unset"},
    {"XDG_RUNTIME_DIR",
     "where the window part is put to be loaded when the system refuses a file in memory: "
     "a new private folder in it, only when it is a folder of the user's own with mode "
     "0700, else under /tmp"},
};

// What the program leaves on disk besides what it is asked to write. It reads no
// configuration file.
const std::vector<Row> Files{
    {".quillpack-XXXXXXXXXXXX",
     "a file being written, beside ARCHIVE or in DIR: under this hidden name while it is "
     "put in place, or all along where the system cannot make a file without a name; it "
     "takes its final name only when complete, and a run that fails or is stopped removes "
     "it"},
};

// Already roff, unlike the other texts: ManualPage adds it without calling Roff, which would
// escape the font changes and print them as words.
const char* const SeeAlso = "\\fBchmod\\fR(1), \\fBzlib\\fR(3)";

// The rule's length is the one both faces check.
const std::string PasswordNote =
    "The password must have at least " + std::to_string(MinimumPasswordLength) +
    " characters. It is never taken from the command line, where every user of the machine "
    "could read it.";

// Returns pointers to the constants themselves, not copies, because ManualPage tells two of the
// sections apart by address. The order here is the order in which they are printed.
std::vector<const Section*> Sections(bool isArchive)
{
    // An archive started by itself refuses to make archives, so unpacking leads and the short note
    // on making comes later.
    if (isArchive)
        return {&Unpacking, &Folders, &Encryption, &Common, &MakingFromArchive, &Window,
                &ExitStatus};
    // Making has to come first: ManualPage writes the OPTIONS heading just before it, and sections
    // placed ahead of it would fall under DESCRIPTION.
    return {&Making, &Unpacking, &Folders, &Encryption, &Common, &Window, &ExitStatus};
}

// One less than the usual 80 columns, so that a full line does not touch the edge of such a
// terminal.
constexpr std::size_t Width = 79;

// The words of text filled into lines of at most Width columns, the first starting at
// column `at` of a line already holding that much, the others indented to `indent`.
std::string Fill(const std::string& text, std::size_t at, std::size_t indent)
{
    std::string out;
    // Counts what the caller has already put on the line; Fill itself writes nothing for it. A
    // caller that passes a column other than the one it has reached gets a first line of the wrong
    // length.
    std::size_t column = at;
    std::size_t start = 0;
    // True while the current line holds no word from this call. It keeps a space from being put
    // before the first word, and lets a word longer than the whole line go out unbroken instead of
    // causing one line break after another.
    bool lineEmpty = true;
    while (start < text.size()) {
        // Splits at single spaces. Two spaces in a row give a word of length 0, so both spaces
        // survive inside a line.
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t length = end - start;
        // The 1 is the space that would go before the word. At column 70 a word of 8 characters
        // ends at 79 and stays; one of 9 moves to the next line.
        if (!lineEmpty && column + 1 + length > Width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out.append(text, start, length);
        column += length;
        lineEmpty = false;
        // Skips the space. After the last word this is one past the text's size, which ends the
        // loop.
        start = end + 1;
    }
    // The newline is added even for empty text, so callers leave out empty leads themselves.
    return out + "\n";
}

// Roff text: backslashes doubled, every '-' a minus sign, and no line that starts with a
// dot or an apostrophe.
std::string Roff(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // A bare backslash would start a roff escape, so it goes out as \e, which prints one. A
        // bare hyphen may be set as a typographic one, which spoils options copied from the page:
        // "-d DIR" becomes "\-d DIR".
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A dot or apostrophe at the start of a line marks a roff request, and the line would vanish
    // from the page. The \& prints nothing but takes the first place: "./photos.run" becomes
    // "\&./photos.run". Just the first character is checked, so the text must hold no line breaks.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

// Each row as a paragraph under its term in bold.
std::string TaggedParagraphs(const std::vector<Row>& rows)
{
    std::string text;
    // The .TP request takes the next line as the tag and what follows as the indented body, so a
    // term must stay on one line. The font changes are added outside Roff, which would otherwise
    // escape them. An empty list of rows gives an empty string.
    for (const Row& row : rows)
        text += ".TP\n\\fB" + Roff(row.term) + "\\fR\n" + Roff(row.text) + "\n";
    return text;
}

}  // namespace

// Builds the text from top to bottom: usage, summary, description, sections and the note on
// passwords. The usage lines do not go through Fill, so each stays on one line however long the
// program's name is.
std::string HelpText(const std::string& programName, bool isArchive)
{
    std::string text;
    // An archive reads itself, so its usage has no ARCHIVE word and the PATHs follow the options
    // directly.
    if (isArchive) {
        text += "Usage: " + programName + " [OPTION]... (-l | -t | -d DIR) [PATH]...\n";
        text += "  or:  " + programName + "\n";
    } else {
        text += "Usage: " + programName + " [OPTION]... -o ARCHIVE FILE...\n";
        text += "  or:  " + programName + " [OPTION]... (-l | -t | -d DIR) ARCHIVE [PATH]...\n";
        text += "  or:  " + programName + " [FILE]...\n";
    }
    text += Fill(std::string("Quillpack ") + Version + ": " + Summary + ".", 0, 0);
    text += Fill(Description, 0, 0);
    for (const Section* section : Sections(isArchive)) {
        text += "\n" + std::string(section->title) + ":\n";
        // The two spaces are already on the line when Fill starts, hence 2 for both the starting
        // column and the indent. Without the test, an empty lead would leave a blank line under
        // the title.
        if (*section->lead)
            text += "  " + Fill(section->lead, 2, 2);
        for (const Row& row : section->rows) {
            // A copy, since the indent is put in front of it. A short form such as "-o, " takes
            // four columns after the indent of two, so six spaces bring a lone long option to the
            // same column. For a term of one character, such as "0", the first comparison already
            // fails.
            std::string term = row.term;
            // Long options without a short form line up with those that have one.
            term = (term[0] == '-' && term[1] == '-' ? "      " : "  ") + term;
            const std::size_t column = section->textColumn;
            // At least two spaces must separate a term from its text. "-o, --output ARCHIVE" takes
            // 22 columns with its indent and just fits before column 24; "--password-file FILE"
            // takes 26, so its text starts on the next line. The test also keeps the subtraction
            // in the other branch from wrapping below zero.
            if (term.size() + 2 > column)
                text += term + "\n" + std::string(column, ' ');
            else
                text += term + std::string(column - term.size(), ' ');
            text += Fill(row.text, column, column);
        }
    }
    text += "\n" + Fill(PasswordNote, 0, 0);
    return text;
}

// Describes the plain program, never an archive's variant. The date goes between double quotes in
// the title line as it is passed, so it must contain no double quote itself.
std::string ManualPage(const std::string& date)
{
    std::string page;
    // The .TH request has to come before the other macros, because it sets up the page's header
    // and footer.
    page += ".TH QUILLPACK 1 \"" + date + "\" \"Quillpack " + std::string(Version) +
            "\" \"User Commands\"\n";
    // Name, escaped dash and summary share one line, the form from which whatis and apropos build
    // their index.
    page += ".SH NAME\nquillpack \\- " + Roff(Summary) + "\n";
    page += ".SH SYNOPSIS\n";
    // The synopsis is roff written by hand, with its hyphens already escaped, so it does not pass
    // through Roff. Its three forms repeat the usage lines of HelpText for the plain program;
    // change both together.
    page += ".B quillpack\n[\\fIOPTION\\fR]... \\fB\\-o\\fR \\fIARCHIVE FILE\\fR...\n.br\n";
    page += ".B quillpack\n[\\fIOPTION\\fR]... (\\fB\\-l\\fR | \\fB\\-t\\fR | \\fB\\-d\\fR "
            "\\fIDIR\\fR) \\fIARCHIVE\\fR [\\fIPATH\\fR]...\n.br\n";
    page += ".B quillpack\n[\\fIFILE\\fR]...\n";
    // Not passed through Fill: roff fills the lines itself to the reader's width.
    page += ".SH DESCRIPTION\n" + Roff(Description) + "\n";
    for (const Section* section : Sections(false)) {
        // Compares addresses, not titles. This section gets a main heading of its own, as manual
        // pages customarily have, while the others become subsections.
        const bool exitStatus = section == &ExitStatus;
        // Written once, so that the subsections from here on stand under OPTIONS until the heading
        // for the exit statuses ends it.
        if (section == &Making)
            page += ".SH OPTIONS\n";
        page += exitStatus ? std::string(".SH EXIT STATUS\n")
                           : ".SS " + Roff(section->title) + "\n";
        // Without .PP the lead would still have a heading above it, but a test for "" is needed so
        // that a section of rows alone gets no empty paragraph.
        if (*section->lead)
            page += ".PP\n" + Roff(section->lead) + "\n";
        page += TaggedParagraphs(section->rows);
    }
    // These parts are added outside the loop because they are bare lists of rows, not sections,
    // and so never reach --help.
    page += ".SH ENVIRONMENT\n" + TaggedParagraphs(Environment);
    page += ".SH FILES\n" + TaggedParagraphs(Files);
    page += ".SH EXAMPLES\n" + TaggedParagraphs(Examples);
    page += ".SH NOTES\n" + Roff(PasswordNote) + "\n";
    page += ".SH SEE ALSO\n" + std::string(SeeAlso) + "\n";
    return page;
}

}  // namespace terminal
