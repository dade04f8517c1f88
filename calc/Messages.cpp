// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Messages.h"

#include "velorata/version.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace velorata_calc {

namespace {

// After the usage lines, which come from the table of options.
constexpr std::string_view kEnglishHelpBefore = R"(
'fit' encodes FILM into OUT under the limit with FFmpeg's ffmpeg (from PATH):
two passes, the file measured, pass 2 run again when it missed, OUT written
only when it fits. It never replaces an existing OUT without --force, and
never writes onto FILM.

Velorata's two computations, with the numbers its window shows. The next form
prints the video bit rate in kbit/s that fills the discs once the audio has
taken its share; the second prints the size in MB of a file whose video has
the given data rate, audio included. 'check' says whether a finished file fits
under a limit (exit 0) or not (exit 1), and the rate for one more pass.

)";
// ... the options, from the table of options, then:
constexpr std::string_view kEnglishHelpAfter = R"(
Units are the window's: 1 kbit = 1024 bits, 1 MB = 2^20 bytes = 8192 kbit.
Numbers are read and written with a full stop.
Exit status: 0 a result, or the file fits; 1 the window shows "Errore" or an
error message (on standard error), or the file does not fit; 2 a wrong command
line, a film that cannot be read, an OUT that exists or is the film, or
ffmpeg missing or failing; 3 standard output failed; 130 or 143 'fit' was
interrupted (SIGINT, SIGTERM) and left nothing.
See velorata-calc(1).
)";

// Like its English counterpart, the text opens with a line break, which leaves a blank line after
// the usage lines, and closes with a blank line, which sets it off from the options that helpText
// adds next. The raw string keeps its line breaks as typed, so each line has to be wrapped by
// hand.
constexpr std::string_view kItalianHelpBefore = R"(
'fit' codifica FILM in OUT sotto il limite con il programma ffmpeg di FFmpeg
(dal PATH): due passi, il file misurato, il passo 2 ripetuto se ha mancato,
OUT scritto solo se ci sta. Non sostituisce mai un OUT esistente senza
--force, e non scrive mai su FILM.

I due calcoli di Velorata, con i numeri che mostra la sua finestra. La forma
seguente stampa il bit rate video in kbit/s che riempie i dischi dopo la parte
dell'audio; la seconda stampa la dimensione in MB di un file il cui video ha
la velocità data, audio compreso. 'check' dice se un file finito sta sotto un
limite (uscita 0) o no (uscita 1), e la velocità per un altro passo.

)";
// ... the options, from the table of options, then:
constexpr std::string_view kItalianHelpAfter = R"(
Le unità sono quelle della finestra: 1 kbit = 1024 bit, 1 MB = 2^20 byte =
8192 kbit. I numeri si leggono e si scrivono con il punto.
Stato di uscita: 0 un risultato, o il file ci sta; 1 la finestra mostra
"Errore" o un messaggio di errore (sullo standard error), o il file non ci
sta; 2 riga di comando errata, film illeggibile, OUT esistente o uguale al
film, ffmpeg assente o non riuscito; 3 scrittura sullo standard output non
riuscita; 130 o 143 'fit' interrotto (SIGINT, SIGTERM), senza lasciare nulla.
Vedi velorata-calc(1).
)";

// One row a problem, found by usageText with a search from the top, so the order of the rows does
// not matter and the first match wins. Nothing ties the table to the enum: a new Problem needs its
// row here, or the user sees only "?".
struct ProblemText {
    Problem problem;
    // A mark is known by its letter and not by its position, so the two languages may place the
    // marks in different orders, and either may leave one out. A '%' before a character that is no
    // mark prints as it is, as in "99 % of the limit".
    std::string_view english;
    std::string_view italian;
};

// "%s" stands for the usage error's subject.
constexpr ProblemText kProblems[] = {
    {Problem::UnknownOption, "unknown option '%s'", "opzione sconosciuta '%s'"},
    {Problem::MissingValue, "option '%s' needs a value", "l'opzione '%s' richiede un valore"},
    {Problem::UnexpectedArgument, "unexpected argument '%s'", "argomento inatteso '%s'"},
    {Problem::OptionAfterEnd, "unexpected argument '%s': options come before '--'",
     "argomento inatteso '%s': le opzioni vanno prima di '--'"},
    {Problem::BadLength, "'%s' is not a length: give minutes (90, 92.5) or H:MM:SS (1:32:30)",
     "'%s' non è una durata: indica i minuti (90, 92.5) oppure H:MM:SS (1:32:30)"},
    {Problem::BadDisc, "'%s' is not a disc set: give 650, 700, 1300, 1400, dvd, dvd-dl, bd or bd-dl",
     "'%s' non è un set di dischi: indica 650, 700, 1300, 1400, dvd, dvd-dl, bd o bd-dl"},
    {Problem::BadSize,
     "'%s' is not a size: give a number with MB, GB, MiB or GiB (4.7GB, 700MiB), or a number of the window's MB (650)",
     "'%s' non è una dimensione: indica un numero con MB, GB, MiB o GiB (4.7GB, 700MiB), oppure un numero di MB "
     "della finestra (650)"},
    // %n: the number and its letter ("700M"), %d and %b: the decimal and binary unit's bytes.
    {Problem::SizeAmbiguous, "'%s' is ambiguous: write %nB (%d bytes) or %niB (%b bytes)",
     "'%s' è ambiguo: scrivi %nB (%d byte) oppure %niB (%b byte)"},
    {Problem::SizeTooLarge, "'%s' is too large a size: at most 2^53 bytes (8388608GiB)",
     "'%s' è una dimensione troppo grande: al massimo 2^53 byte (8388608GiB)"},
    {Problem::BadAudio, "'%s' is not an audio rate: give kbit/s, 0 or more (320, 128, 0 for no audio)",
     "'%s' non è una velocità audio: indica i kbit/s, 0 o più (320, 128, 0 senza audio)"},
    {Problem::Exclusive, "give either %o or %s, not both", "indica %o oppure %s, non entrambi"},
    {Problem::NotForFileSize, "'%s' is for the bit rate: leave out 'size'",
     "'%s' vale per il bit rate: togli 'size'"},
    {Problem::NotForBitRate, "'%s' is for the file size: use 'velorata-calc size'",
     "'%s' vale per la dimensione del file: usa 'velorata-calc size'"},
    {Problem::OnlyForFit, "'%s' is for 'fit' only", "'%s' vale solo per 'fit'"},
    {Problem::NeedsFfmpeg, "'%s' is for 'fit', or with --ffmpeg", "'%s' vale per 'fit', oppure con --ffmpeg"},
    {Problem::RateMissing, "'size' needs the video data rate: --rate KBITS",
     "'size' richiede la velocità video: --rate KBITS"},
    {Problem::BadContainer, "'%s' is not a container: give mp4, mkv, webm or avi",
     "'%s' non è un contenitore: indica mp4, mkv, webm o avi"},
    {Problem::BadMargin, "'--margin': cannot read '%s' as a percentage from 0 to below 50",
     "'--margin': '%s' non è una percentuale da 0 a meno di 50"},
    {Problem::BadFrame, "'--frame': cannot read '%s' as a frame size: give WIDTHxHEIGHT (1280x720)",
     "'--frame': '%s' non è una dimensione del fotogramma: indica LARGHEZZAxALTEZZA (1280x720)"},
    {Problem::BadFps, "'--fps': cannot read '%s' as a frame rate: give 25, 29.97 or 30000/1001",
     "'--fps': '%s' non è una frequenza dei fotogrammi: indica 25, 29.97 o 30000/1001"},
    {Problem::BadCodec, "'%s' is not a codec: give x264, x265, vp9, av1 or mpeg4",
     "'%s' non è un codec: indica x264, x265, vp9, av1 o mpeg4"},
    {Problem::BadRequestedRate, "'--rate': cannot read '%s' as the video rate the file was encoded at, in kbit/s",
     "'--rate': '%s' non è la velocità video con cui il file è stato codificato, in kbit/s"},
    {Problem::NoContainer, "'--ffmpeg' needs the container: --container mp4|mkv|webm|avi, or --output NAME.mp4",
     "'--ffmpeg' richiede il contenitore: --container mp4|mkv|webm|avi, oppure --output NOME.mp4"},
    {Problem::CodecNotInContainer, "the container does not hold this codec: %s",
     "il contenitore non accoglie questo codec: %s"},
    {Problem::CheckNeedsFile, "'check' needs the file to check: velorata-calc check FILE --size SIZE",
     "'check' richiede il file da controllare: velorata-calc check FILE --size SIZE"},
    {Problem::CheckNeedsTarget, "'check' needs the limit: --size SIZE or --disc D",
     "'check' richiede il limite: --size SIZE oppure --disc D"},
    {Problem::CheckSizeNotALimit, "'--size': '%s' is no limit for 'check': give a size above 0 (8MB, 4.7GB)",
     "'--size': '%s' non è un limite per 'check': indica una dimensione maggiore di 0 (8MB, 4.7GB)"},
    // %l: the options the mode takes, from the table of options.
    {Problem::NotForCheck, "'%s' is not for 'check': it takes %l", "'%s' non vale per 'check': accetta %l"},
    {Problem::FitNeedsFile, "'fit' needs the film: velorata-calc fit FILM --size SIZE --output OUT",
     "'fit' richiede il film: velorata-calc fit FILM --size SIZE --output OUT"},
    {Problem::FitNeedsTarget, "'fit' needs the limit: --size SIZE or --disc D",
     "'fit' richiede il limite: --size SIZE oppure --disc D"},
    {Problem::FitNeedsOutput, "'fit' needs the file to write: --output OUT (.mp4, .mkv, .webm or .avi)",
     "'fit' richiede il file da scrivere: --output OUT (.mp4, .mkv, .webm o .avi)"},
    {Problem::FitSizeNotALimit, "'--size': '%s' is no limit for 'fit': give a size above 0 (8MB, 4.7GB)",
     "'--size': '%s' non è un limite per 'fit': indica una dimensione maggiore di 0 (8MB, 4.7GB)"},
    {Problem::FitOutputNotAFilm, "'--output': '%s' does not end in .mp4, .m4v, .mkv, .webm or .avi",
     "'--output': '%s' non finisce con .mp4, .m4v, .mkv, .webm o .avi"},
    {Problem::BadFill, "'--fill': cannot read '%s' as a percentage from 50 to 99: pass 2 aims at 99 % of the limit",
     "'--fill': '%s' non è una percentuale da 50 a 99: il passo 2 punta al 99 % del limite"},
    {Problem::NotForFit, "'%s' is not for 'fit': it takes %l", "'%s' non vale per 'fit': accetta %l"},
    {Problem::BadTime, "'%o': cannot read '%s' as a time: give seconds (12.5) or [H:]MM:SS[.mmm] (1:02:03.250)",
     "'%o': '%s' non è un istante: indica i secondi (12.5) oppure [H:]MM:SS[.mmm] (1:02:03.250)"},
    {Problem::BadDuration,
     "'--duration': cannot read '%s' as a length above 0: give seconds (12.5) or [H:]MM:SS[.mmm] (1:02:03.250)",
     "'--duration': '%s' non è una durata maggiore di 0: indica i secondi (12.5) oppure [H:]MM:SS[.mmm] "
     "(1:02:03.250)"},
    {Problem::EndNotAfterStart, "'--end': '%s' is not after the start: give an end after --start (0 if not given)",
     "'--end': '%s' non viene dopo l'inizio: indica una fine dopo --start (0 se non indicato)"},
    {Problem::BadSpeed, "'%s' is not a speed: give fast, medium or slow",
     "'%s' non è una velocità: indica fast, medium o slow"},
    {Problem::BadMaxHeight, "'--max-height': cannot read '%s' as a height from 16 to 8192 pixels",
     "'--max-height': '%s' non è un'altezza da 16 a 8192 pixel"},
};

// The number and letter of an ambiguous size, and the bytes of the decimal
// and binary units it may mean.
struct Ambiguity {
    // The two units are held as powers in text, not as computed counts: "700M" gives "700M",
    // "10^6" and "2^20".
    std::string number, decimalBytes, binaryBytes;
};

// Relies on the last character being the unit's letter; whether the rest reads as a number is not
// looked at here.
Ambiguity ambiguityOf(std::string_view size) {
    // back() has no meaning on an empty view, and size() - 1 would wrap round.
    if (size.empty()) return {};
    // Clearing bit 0x20 turns an ASCII small letter into its capital and leaves a capital alone:
    // 'm' (0x6D) becomes 'M' (0x4D).
    const char letter = static_cast<char>(size.back() & ~0x20);  // upper case
    // The letter is cut off and added again below in upper case, and the blanks before it are
    // dropped, so "700 m" also reads "700M".
    std::string_view number = size.substr(0, size.size() - 1);
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t')) number.remove_suffix(1);
    // Any letter other than K and M gets the powers of G. Both halves have to be four characters
    // long with one space between, because the substr calls below split at fixed places; a pair
    // such as "10^12 2^40" would be cut wrongly.
    const std::string_view powers = letter == 'K' ? "10^3 2^10" : letter == 'M' ? "10^6 2^20" : "10^9 2^30";
    return {std::string(number) + letter, std::string(powers.substr(0, 4)), std::string(powers.substr(5))};
}

// "--size or --disc, --rate, --margin and --json": the options a mode takes,
// one or the other joined by "or".
std::string optionList(unsigned mode, bool italian) {
    // The names come out in the order of the option table, so moving a row there also changes the
    // wording of the messages.
    const std::span<const OptionRow> rows = optionTable();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // modes is a set of bits, one row serving several modes; a row counts when it shares a bit
        // with the mode asked for.
        if (rows[i].takes == Takes::NothingMore || (rows[i].modes & mode) == 0) continue;
        names.emplace_back(rows[i].name);
        // A pair becomes one entry, such as "--size or --disc", and ++i steps over the partner so
        // that it is not listed again. The bound is tested before the next row is read. When the
        // partner does not belong to the mode, the first name stands alone.
        if (rows[i].orNext && i + 1 < rows.size() && (rows[i + 1].modes & mode) != 0)
            names.back() += (italian ? " o " : " or ") + std::string(rows[++i].name);
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The separator goes in front of each name but the first, and the last one gets "and" with
        // no comma: one name gives "A", two give "A and B", three give "A, B and C".
        if (i > 0) list += i + 1 == names.size() ? (italian ? " e " : " and ") : ", ";
        list += names[i];
    }
    return list;
}

// The pattern with its marks replaced: %s the subject, %o the option, %l
// the mode's options, %n, %d and %b an ambiguous size's number and units.
std::string withSubject(std::string_view pattern, const Usage& usage, bool italian) {
    // Worked out only for the problem whose pattern uses %n, %d and %b; under another problem
    // these marks would be replaced by nothing.
    const Ambiguity ambiguity = usage.problem == Problem::SizeAmbiguous ? ambiguityOf(usage.subject) : Ambiguity{};
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // '\0' stands for "no mark here", both for an ordinary character and for a '%' at the very
        // end, where there is no next character to read.
        const char mark = i + 1 < pattern.size() && pattern[i] == '%' ? pattern[i + 1] : '\0';
        switch (mark) {
            // The subject goes into the result and is never scanned again, so a "%o" typed by the
            // user is shown as typed and not replaced.
            case 's': text += usage.subject; break;
            case 'o': text += usage.option; break;
            // The mode follows from the problem and not from a field of the usage error:
            // NotForCheck lists the options of 'check', any other problem those of 'fit'. A %l in
            // a message about a third mode would need a case of its own.
            case 'l': text += optionList(usage.problem == Problem::NotForCheck ? kCheck : kFit, italian); break;
            case 'n': text += ambiguity.number; break;
            case 'd': text += ambiguity.decimalBytes; break;
            case 'b': text += ambiguity.binaryBytes; break;
            // This continue belongs to the for loop and skips the ++i below, so one character is
            // copied and the next is examined in its turn.
            default: text += pattern[i]; continue;
        }
        // Steps over the mark's letter, the loop itself having stepped over the '%'.
        ++i;
    }
    return text;
}

// ---------------------------------------------------------------- usage lines

// What a row looks like in a usage line: "--size SIZE", "--force".
std::string spelled(const OptionRow& row, bool italian) {
    // The value's name depends on the language, the option's name does not; a row without a value
    // name gives the bare option.
    const std::string_view value = italian ? row.italianValue : row.englishValue;
    return std::string(row.name) + (value.empty() ? "" : " " + std::string(value));
}

// A mode's options in its usage line: those it needs first, then [those it
// takes]; "A | B" for one or the other, "..." after one that repeats. The
// bit rate's --ffmpeg holds the options it takes with it.
std::vector<std::string> usageItems(unsigned mode, bool italian) {
    // Two lists are filled in one walk over the table and joined at the end, so each group keeps
    // the table's order.
    const std::span<const OptionRow> rows = optionTable();
    std::vector<std::string> required, optional;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const OptionRow& row = rows[i];
        if (row.takes == Takes::NothingMore || (row.modes & mode) == 0) continue;
        std::string item = spelled(row, italian);
        // i moves on to the partner but row still refers to the first of the pair, so the first
        // row's requiredIn and repeats decide for both.
        if (row.orNext && i + 1 < rows.size() && (rows[i + 1].modes & mode) != 0)
            item += " | " + spelled(rows[++i], italian);
        // A required pair goes in parentheses, as in "(--size SIZE | --disc D)", to show where the
        // choice begins and ends. An optional pair needs none, its square brackets doing the same.
        if ((row.requiredIn & mode) != 0) {
            required.push_back(row.orNext ? "(" + item + ")" : item);
            continue;
        }
        // The bracket stays open here, since nested options may have to go in before it is closed.
        optional.push_back("[" + item);
        // The row is recognised by the member of Options it sets, so renaming the option does not
        // break the test. The nested call is made with another mode, kWithFfmpeg, and so does not
        // come back through this branch. Its items remain separate entries, which lets usageLines
        // wrap between them.
        if (mode == kBitRate && row.sets == &Options::ffmpeg)
            for (std::string& nested : usageItems(kWithFfmpeg, italian)) optional.push_back(std::move(nested));
        // back() is the last nested item when there are any, and the option itself when there are
        // none. The closing bracket therefore lands after everything the option holds:
        // "[--ffmpeg", "[A]", "[B]]".
        optional.back() += row.repeats ? "]..." : "]";
    }
    required.insert(required.end(), optional.begin(), optional.end());
    return required;
}

// Every mode's usage line, wrapped at 79 columns under its first option.
std::string usageLines(bool italian) {
    constexpr std::size_t kWidth = 79;
    // Its length also sets the left margin of the later forms, so that "velorata-calc" stands in
    // one column in either language.
    const std::string first = italian ? "Uso: " : "Usage: ";
    // The order here is the order of the printed lines. The words are printed as they stand in
    // both languages.
    const struct {
        std::string_view words;
        unsigned mode;
    } forms[] = {{"fit FILM", kFit}, {"[bitrate]", kBitRate}, {"size", kFileSize}, {"check FILE", kCheck}};
    std::string text;
    for (const auto& form : forms) {
        std::string line = (text.empty() ? first : std::string(first.size(), ' ')) + "velorata-calc ";
        // Wrapped lines start under whatever follows the form's first word. For "fit FILM" in
        // English that is 7 + 14 + 3 + 1 = 25 columns. For "size" find gives npos and substr takes
        // the whole word, which makes 26.
        const std::size_t indent = line.size() + form.words.substr(0, form.words.find(' ')).size() + 1;
        line += form.words;
        for (const std::string& item : usageItems(form.mode, italian)) {
            // The 1 is the space before the item, and a line of exactly 79 still passes. An item
            // is never split, so "--size SIZE" cannot be torn apart; one too long for any line
            // would simply run over. Lengths are counted in bytes.
            if (line.size() + 1 + item.size() > kWidth) {
                text += line + "\n";
                // One space short of the indent, because the append below puts a space before each
                // item.
                line = std::string(indent - 1, ' ');
            }
            line += " " + item;
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace

// The first variable that is set and not empty decides alone, in the order locale lookup uses:
// LC_ALL=C with LANG=it_IT.UTF-8 gives English.
Language languageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset and the next one is asked.
        if (value == nullptr || *value == '\0') continue;
        // "it", "it_IT.UTF-8", "it_CH@euro"
        const std::string_view name(value);
        // The character after "it" has to end the language code, so a longer word that merely
        // starts with "it" is not taken for Italian. The size test comes first and guards name[2],
        // which does not exist when the name is just "it".
        const bool italian = name.starts_with("it") && (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
        return italian ? Language::Italian : Language::English;
    }
    return Language::English;
}

// Puts together the usage lines, the introduction, one entry for each row of the option table and
// the closing notes. A row added to the table therefore shows up in the help without a change
// here.
std::string helpText(Language language) {
    const bool italian = language == Language::Italian;
    std::string text = usageLines(italian) + std::string(italian ? kItalianHelpBefore : kEnglishHelpBefore);
    // "  --name VALUE" in 16 columns, then the help's lines, each further one
    // under the first.
    constexpr std::size_t kHelpColumn = 18;
    // No test of modes or takes, unlike the usage lines: this is where the rows marked
    // Takes::NothingMore are shown too.
    for (const OptionRow& row : optionTable()) {
        const std::string_view value = italian ? row.italianValue : row.englishValue;
        std::string head = "  " + std::string(row.name) + (value.empty() ? "" : " " + std::string(value));
        // resize pads a short head but would also cut a long one, so name and value have to stay
        // within the 16 columns. "  --size SIZE" has 13 characters and gets 5 spaces.
        head.resize(kHelpColumn, ' ');
        std::string_view lines = italian ? row.italianHelp : row.englishHelp;
        text += head;
        // Each pass copies one line with its line break and then writes the margin for the
        // following one. The search is repeated after remove_prefix because the positions have
        // shifted. A help text should not end in a line break, or a line of blanks would follow
        // it.
        for (std::size_t end = lines.find('\n'); end != std::string_view::npos; end = lines.find('\n')) {
            text += std::string(lines.substr(0, end + 1)) + std::string(kHelpColumn, ' ');
            lines.remove_prefix(end + 1);
        }
        text += std::string(lines) + "\n";
    }
    return text + std::string(italian ? kItalianHelpAfter : kEnglishHelpAfter);
}

std::string versionText() { return std::string("velorata-calc ") + velorata::kVersion + "\n"; }

// Gives the complete message for standard error, program name and hint about the help included.
std::string usageText(Language language, const Usage& usage) {
    for (const ProblemText& p : kProblems) {
        if (p.problem != usage.problem) continue;
        const bool italian = language == Language::Italian;
        return "velorata-calc: " + withSubject(italian ? p.italian : p.english, usage, italian) + "\n" +
               say(language, Text::TryHelp);
    }
    // Reached when no row of kProblems matches, so that even then the caller has a line to print.
    return "velorata-calc: ?\n";
}

// Returns the view from textOf directly, with no values to fill in. Any function other than
// BitRate gets the text for the file size.
std::string_view erroreText(Language language, engine::calc::Function function) {
    return textOf(language,
                  function == engine::calc::Function::BitRate ? Text::BitRateNegative : Text::FileSizeNegative);
}

std::string outputFailedText(Language language, std::string_view reason) {
    return say(language, Text::OutputFailed, {reason});
}

namespace {

// Control characters written as escapes.
std::string escaped(std::string_view text) {
    // Keeps a name on one line and stops it from sending control codes to the terminal.
    std::string out;
    for (char c : text) {
        // char may be signed, and then the bytes of a UTF-8 accented letter would be negative and
        // pass the test for below 0x20. As unsigned they are 0x80 or more and are copied
        // unchanged.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is doubled so that the result has one reading: a real line break shows as
        // \n, while a backslash followed by an n shows as \\n.
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (byte < 0x20 || byte == 0x7F) {
            // The longest result is four characters and the terminating zero, as in \x1b, which
            // fits in the eight.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Between single quotes; between double quotes, with \" for one, when the
// name holds a single quote, so that the quote cannot pass for the end.
std::string shownName(std::string_view path) {
    if (path.find('\'') == std::string_view::npos) return "'" + escaped(path) + "'";
    std::string shown = "\"";
    // The double quote is escaped after escaped() has run; the other way round its backslash would
    // be doubled. The name it's "a" is shown as "it's \"a\"".
    for (char c : escaped(path)) shown += c == '"' ? std::string("\\\"") : std::string(1, c);
    return shown + "\"";
}

std::string badValueText(Language language, std::string_view option, std::string_view value, bool beyondRange) {
    // Being beyond the range comes before the kind of value. After that only --length has its own
    // wording, and every other option is described as a rate, so an option with another kind of
    // value would need a further case.
    const Text id = beyondRange ? Text::ValueBeyondRange : option == "--length" ? Text::ValueNotALength
                                                                                : Text::ValueNotARate;
    return say(language, id, {option, shownName(value)});
}

std::string filmErrorText(Language language, const FilmError& error) {
    // The starting value covers an error.problem outside the named ones. The switch has no
    // default, which lets a compiler warn when a new FilmProblem is left out.
    Text id = Text::FilmNoReader;
    switch (error.problem) {
        case FilmProblem::Missing: id = Text::FilmMissing; break;
        case FilmProblem::Unreadable: id = Text::FilmUnreadable; break;
        case FilmProblem::NotAFilm: id = Text::FilmNotAFilm; break;
        case FilmProblem::NoVideo: id = Text::FilmNoVideo; break;
        case FilmProblem::NoStreams: id = Text::FilmNoStreams; break;
        case FilmProblem::NoDuration: id = Text::FilmNoDuration; break;
        case FilmProblem::ZeroLength: id = Text::FilmZeroLength; break;
        case FilmProblem::NoReader: id = Text::FilmNoReader; break;
    }
    std::string text = say(language, id, {shownName(error.path)});
    // The detail is escaped like a name, so text of several lines stays within this one line.
    if (!error.detail.empty()) text += " (" + escaped(error.detail) + ")";
    return "velorata-calc: " + text + "\n";
}

std::string unknownAudioRateText(Language language, std::string_view path, int stream) {
    return say(language, Text::UnknownAudioRate, {shownName(path), std::to_string(stream)});
}

std::string countingText(Language language, double fraction) {
    // The cast cuts off instead of rounding, so 0.999 shows 99 and 100 appears only once the
    // fraction has reached 1.
    const int percent = static_cast<int>(fraction * 100);
    return say(language, Text::CountingPackets, {std::to_string(percent)});
}

// Whether the file fits is the caller's decision and is not worked out again from the sizes.
// targetBytes is the divisor and has to be above 0.
std::string checkText(Language language, bool fits, double fileBytes, double targetBytes) {
    char numbers[128];
    // 7340032 bytes under a limit of 8000000 give "7340032 / 8000000 bytes, 91.75 %". The
    // percentage is rounded, so a file one byte over a large limit still reads 100.00 %; the full
    // byte counts show the difference.
    std::snprintf(numbers, sizeof numbers, "%.0f / %.0f bytes, %.2f %%", fileBytes, targetBytes,
                  100.0 * fileBytes / targetBytes);
    return say(language, fits ? Text::Fits : Text::Over, {numbers});
}

// The rate arrives as finished text, so its rounding is settled by the caller.
std::string onePassMoreText(Language language, std::string_view kbits) {
    return say(language, Text::OnePassMore, {kbits});
}

std::string noPassHelpsText(Language language) { return say(language, Text::NoPassHelps); }

std::string fewBitsText(Language language, double bitsPerPixel, double floor, std::string_view encoder) {
    char numbers[64];
    // Three decimals because floors such as 0.035 need them; two would blur neighbouring codecs. A
    // value just below the floor can still print the same: 0.0349 shows as 0.035.
    std::snprintf(numbers, sizeof numbers, "%.3f", bitsPerPixel);
    char under[32];
    std::snprintf(under, sizeof under, "%.3f", floor);
    return say(language, Text::FewBits, {numbers, under, encoder});
}

}  // namespace velorata_calc
