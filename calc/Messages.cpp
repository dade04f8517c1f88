// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Messages.h"

#include <cstdio>
#include <cstdlib>

#ifndef VELORATA_VERSION
#error "VELORATA_VERSION must name the project's version"
#endif

namespace velorata_calc {

namespace {

constexpr std::string_view kEnglishHelp = R"(Usage: velorata-calc fit FILM (--size SIZE | --disc D) --output OUT [--codec C] [--audio KBITS]...
                         [--margin PCT] [--fill PCT] [--frame WxH] [--fps R] [--force] [--json]
       velorata-calc [bitrate] [--length L] [--disc D | --size SIZE] [--audio KBITS]...
                     [--film FILE] [--container C | --output NAME] [--margin PCT]
                     [--frame WxH] [--fps R] [--si] [--json] [--ffmpeg [--codec C]]
       velorata-calc size --rate KBITS [--length L] [--audio KBITS] [--json]
       velorata-calc check [--rate KBITS] [--margin PCT] [--json] (--size SIZE | --disc D) FILE

'fit' encodes FILM into OUT under the limit with FFmpeg's ffmpeg (from PATH):
two passes, the file measured, pass 2 run again when it missed, OUT written
only when it fits. It never replaces an existing OUT without --force, and
never writes onto FILM.

Velorata's two computations, with the numbers its window shows. The next form
prints the video bit rate in kbit/s that fills the discs once the audio has
taken its share; the second prints the size in MB of a file whose video has
the given data rate, audio included. 'check' says whether a finished file fits
under a limit (exit 0) or not (exit 1), and the rate for one more pass.

  --length L      the film's length: minutes (90, 92.5) or H:MM:SS (1:32:30);
                  90 if not given, or the film's
  --disc D        a disc set of the window: 650, 700, 1300 or 1400 MB; or
                  dvd, dvd-dl, bd, bd-dl (4707319808, 8543666176, 25025314816,
                  50050629632 bytes); 650 if not given
  --size SIZE     any other target: 4.7GB or 700MB (10^9 or 10^6 bytes),
                  2GiB or 700MiB (2^30 or 2^20 bytes), or a number alone in
                  the window's MB, which are MiB
  --audio KBITS   the audio rate in kbit/s, 0 for no audio; once for each
                  track; 320 if not given, or the film's tracks as they are
  --rate KBITS    the video data rate in kbit/s (size); the rate the file was
                  encoded at, in kilobits of 1000 bits (check)
  --film FILE     read the length, audio tracks, frame size and rate of FILE;
                  what the command line gives wins
  --container C   mp4, mkv, webm or avi: its overhead comes off the target
  --output NAME   the file to write; its extension names the container
  --margin PCT    per cent of the target kept free for the encoder's miss;
                  2 for mp4 and mkv, 3 for webm and avi, 0 without a container
  --frame WxH     the frame size, for bits per pixel (1280x720)
  --fps R         the frame rate (25, 29.97, 30000/1001)
  --ffmpeg        print the two-pass FFmpeg commands, quoted for sh
  --codec C       x264, x265, vp9, av1 or mpeg4 (with --ffmpeg); by default
                  x264, or vp9 in webm and mpeg4 in avi
  --fill PCT      (fit) pass 2 runs again under this fill of the limit; 97
  --force         (fit) replace an existing OUT
  --si            the bit rate in kilobits of 1000 bits, as encoders take it,
                  rounded down so that the file still fits
  --json          every input and result with its unit, and what was read
  --help          this text
  --version       the version

Units are the window's: 1 kbit = 1024 bits, 1 MB = 2^20 bytes = 8192 kbit.
Numbers are read and written with a full stop.
Exit status: 0 a result, or the file fits; 1 the window shows "Errore" or an
error message (on standard error), or the file does not fit; 2 a wrong command
line, a film that cannot be read, an OUT that exists or is the film, or
ffmpeg missing or failing; 3 standard output failed; 130 or 143 'fit' was
interrupted (SIGINT, SIGTERM) and left nothing.
See velorata-calc(1).
)";

constexpr std::string_view kItalianHelp = R"(Uso: velorata-calc fit FILM (--size SIZE | --disc D) --output OUT [--codec C] [--audio KBITS]...
                       [--margin PCT] [--fill PCT] [--frame LxA] [--fps R] [--force] [--json]
     velorata-calc [bitrate] [--length L] [--disc D | --size SIZE] [--audio KBITS]...
                   [--film FILE] [--container C | --output NOME] [--margin PCT]
                   [--frame LxA] [--fps R] [--si] [--json] [--ffmpeg [--codec C]]
     velorata-calc size --rate KBITS [--length L] [--audio KBITS] [--json]
     velorata-calc check [--rate KBITS] [--margin PCT] [--json] (--size SIZE | --disc D) FILE

'fit' codifica FILM in OUT sotto il limite con il programma ffmpeg di FFmpeg
(dal PATH): due passi, il file misurato, il passo 2 ripetuto se ha mancato,
OUT scritto solo se ci sta. Non sostituisce mai un OUT esistente senza
--force, e non scrive mai su FILM.

I due calcoli di Velorata, con i numeri che mostra la sua finestra. La forma
seguente stampa il bit rate video in kbit/s che riempie i dischi dopo la parte
dell'audio; la seconda stampa la dimensione in MB di un file il cui video ha
la velocità data, audio compreso. 'check' dice se un file finito sta sotto un
limite (uscita 0) o no (uscita 1), e la velocità per un altro passo.

  --length L      la durata del film: minuti (90, 92.5) oppure H:MM:SS
                  (1:32:30); 90 se non indicata, oppure quella del film
  --disc D        un set di dischi della finestra: 650, 700, 1300 o 1400 MB;
                  oppure dvd, dvd-dl, bd, bd-dl (4707319808, 8543666176,
                  25025314816, 50050629632 byte); 650 se non indicato
  --size SIZE     qualsiasi altra destinazione: 4.7GB o 700MB (10^9 o 10^6
                  byte), 2GiB o 700MiB (2^30 o 2^20 byte), oppure un numero
                  solo in MB della finestra, che sono MiB
  --audio KBITS   la velocità audio in kbit/s, 0 senza audio; una volta per
                  traccia; 320 se non indicata, oppure le tracce del film
                  così come sono
  --rate KBITS    la velocità video in kbit/s (size); la velocità con cui il
                  file è stato codificato, in kilobit da 1000 bit (check)
  --film FILE     legge durata, tracce audio, dimensione e frequenza dei
                  fotogrammi di FILE; vale ciò che indica la riga di comando
  --container C   mp4, mkv, webm o avi: il suo sovraccarico si toglie dalla
                  destinazione
  --output NOME   il file da scrivere; la sua estensione indica il contenitore
  --margin PCT    percentuale della destinazione lasciata libera per lo
                  scarto dell'encoder; 2 per mp4 e mkv, 3 per webm e avi, 0
                  senza contenitore
  --frame LxA     la dimensione del fotogramma, per i bit per pixel (1280x720)
  --fps R         la frequenza dei fotogrammi (25, 29.97, 30000/1001)
  --ffmpeg        stampa i comandi FFmpeg a due passi, quotati per sh
  --codec C       x264, x265, vp9, av1 o mpeg4 (con --ffmpeg); per difetto
                  x264, oppure vp9 in webm e mpeg4 in avi
  --fill PCT      (fit) il passo 2 si ripete sotto questo riempimento del
                  limite; 97
  --force         (fit) sostituisce un OUT esistente
  --si            il bit rate in kilobit da 1000 bit, come lo vogliono gli
                  encoder, arrotondato per difetto perché il file ci stia
  --json          ogni dato e risultato con la sua unità, e ciò che è stato letto
  --help          questo testo
  --version       la versione

Le unità sono quelle della finestra: 1 kbit = 1024 bit, 1 MB = 2^20 byte =
8192 kbit. I numeri si leggono e si scrivono con il punto.
Stato di uscita: 0 un risultato, o il file ci sta; 1 la finestra mostra
"Errore" o un messaggio di errore (sullo standard error), o il file non ci
sta; 2 riga di comando errata, film illeggibile, OUT esistente o uguale al
film, ffmpeg assente o non riuscito; 3 scrittura sullo standard output non
riuscita; 130 o 143 'fit' interrotto (SIGINT, SIGTERM), senza lasciare nulla.
Vedi velorata-calc(1).
)";

struct ProblemText {
    Problem problem;
    std::string_view english;
    std::string_view italian;
};

// "%s" stands for the usage error's subject.
constexpr ProblemText kProblems[] = {
    {Problem::UnknownOption, "unknown option '%s'", "opzione sconosciuta '%s'"},
    {Problem::MissingValue, "option '%s' needs a value", "l'opzione '%s' richiede un valore"},
    {Problem::UnexpectedArgument, "unexpected argument '%s'", "argomento inatteso '%s'"},
    {Problem::BadLength, "'%s' is not a length: give minutes (90, 92.5) or H:MM:SS (1:32:30)",
     "'%s' non è una durata: indica i minuti (90, 92.5) oppure H:MM:SS (1:32:30)"},
    {Problem::BadDisc, "'%s' is not a disc set: give 650, 700, 1300, 1400, dvd, dvd-dl, bd or bd-dl",
     "'%s' non è un set di dischi: indica 650, 700, 1300, 1400, dvd, dvd-dl, bd o bd-dl"},
    {Problem::BadSize,
     "'%s' is not a size: give a number with MB, GB, MiB or GiB (4.7GB, 700MiB), or a number of the window's MB (650)",
     "'%s' non è una dimensione: indica un numero con MB, GB, MiB o GiB (4.7GB, 700MiB), oppure un numero di MB "
     "della finestra (650)"},
    {Problem::BadAudio, "'%s' is not an audio rate: give kbit/s, 0 or more (320, 128, 0 for no audio)",
     "'%s' non è una velocità audio: indica i kbit/s, 0 o più (320, 128, 0 senza audio)"},
    {Problem::DiscAndSize, "give either --disc or --size, not both", "indica --disc oppure --size, non entrambi"},
    {Problem::NotForFileSize, "'%s' is for the bit rate: leave out 'size'",
     "'%s' vale per il bit rate: togli 'size'"},
    {Problem::NotForBitRate, "'%s' is for the file size: use 'velorata-calc size'",
     "'%s' vale per la dimensione del file: usa 'velorata-calc size'"},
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
    {Problem::NotForCheck, "'%s' is not for 'check': it takes --size or --disc, --rate, --margin and --json",
     "'%s' non vale per 'check': accetta --size o --disc, --rate, --margin e --json"},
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
    {Problem::BadFill, "'--fill': cannot read '%s' as a percentage from 50 to 100",
     "'--fill': '%s' non è una percentuale da 50 a 100"},
    {Problem::NotForFit,
     "'%s' is not for 'fit': it takes --size or --disc, --output, --codec, --audio, --margin, --fill, --frame, "
     "--fps, --force and --json",
     "'%s' non vale per 'fit': accetta --size o --disc, --output, --codec, --audio, --margin, --fill, --frame, "
     "--fps, --force e --json"},
};

std::string withSubject(std::string_view pattern, std::string_view subject) {
    std::string text(pattern);
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, subject);
    return text;
}

}  // namespace

Language languageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        // "it", "it_IT.UTF-8", "it_CH@euro"
        const std::string_view name(value);
        const bool italian = name.starts_with("it") && (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
        return italian ? Language::Italian : Language::English;
    }
    return Language::English;
}

std::string_view helpText(Language language) { return language == Language::Italian ? kItalianHelp : kEnglishHelp; }

std::string versionText() { return "velorata-calc " VELORATA_VERSION "\n"; }

std::string usageText(Language language, const Usage& usage) {
    for (const ProblemText& p : kProblems) {
        if (p.problem != usage.problem) continue;
        const bool italian = language == Language::Italian;
        return "velorata-calc: " + withSubject(italian ? p.italian : p.english, usage.subject) + "\n" +
               (italian ? "Prova 'velorata-calc --help'.\n" : "Try 'velorata-calc --help'.\n");
    }
    return "velorata-calc: ?\n";
}

std::string_view erroreText(Language language, engine::calc::Function function) {
    const bool italian = language == Language::Italian;
    if (function == engine::calc::Function::BitRate)
        return italian ? "velorata-calc: il bit rate sarebbe negativo: l'audio richiede più spazio di quello "
                         "disponibile, oppure la durata è negativa\n"
                       : "velorata-calc: the bit rate would be negative: the audio needs more than the space holds, "
                         "or the length is negative\n";
    return italian ? "velorata-calc: la dimensione del file sarebbe negativa: la velocità o la durata è negativa\n"
                   : "velorata-calc: the file size would be negative: the rate or the length is negative\n";
}

std::string outputFailedText(Language language, std::string_view reason) {
    return std::string(language == Language::Italian ? "velorata-calc: risultato non scritto: "
                                                     : "velorata-calc: the result was not written: ") +
           std::string(reason) + "\n";
}

namespace {

// Control characters written as escapes.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (byte < 0x20 || byte == 0x7F) {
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

std::string shownName(std::string_view path) { return "'" + escaped(path) + "'"; }

std::string badValueText(Language language, std::string_view option, std::string_view value, bool beyondRange) {
    const bool italian = language == Language::Italian;
    std::string text = "velorata-calc: '" + std::string(option) + "': " +
                       (italian ? "impossibile leggere " : "cannot read ") + shownName(value);
    if (beyondRange) text += italian ? ": il numero è oltre l'intervallo dei numeri" : ": the number is beyond the range of numbers";
    else if (option == "--length") text += italian ? " come minuti (90, 92.5) o H:MM:SS (1:32:30)" : " as minutes (90, 92.5) or H:MM:SS (1:32:30)";
    else text += italian ? " come kbit/s (1000, 1234.5)" : " as kbit/s (1000, 1234.5)";
    return text + "\n";
}

std::string filmErrorText(Language language, const FilmError& error) {
    const bool italian = language == Language::Italian;
    const std::string name = shownName(error.path);
    std::string text;
    switch (error.problem) {
        case FilmProblem::Missing: text = italian ? name + ": file inesistente" : name + ": no such file"; break;
        case FilmProblem::Unreadable: text = italian ? name + ": impossibile leggerlo" : name + ": cannot be read"; break;
        case FilmProblem::NotAFilm:
            text = italian ? name + ": non è un film che libavformat sappia leggere"
                           : name + ": not a film libavformat can read";
            break;
        case FilmProblem::NoVideo: text = italian ? name + ": nessuna traccia video" : name + ": no video stream"; break;
        case FilmProblem::NoDuration:
            text = italian ? name + ": non indica una durata e non se ne può contare una (una diretta?)"
                           : name + ": states no length and none can be counted (a live stream?)";
            break;
        case FilmProblem::ZeroLength: text = italian ? name + ": durata zero" : name + ": a length of zero"; break;
        case FilmProblem::NoReader:
            text = italian ? "impossibile leggere i film: il modulo dei film o libavformat non si carica"
                           : "cannot read films: the film module or libavformat cannot be loaded";
            break;
    }
    if (!error.detail.empty()) text += " (" + escaped(error.detail) + ")";
    return "velorata-calc: " + text + "\n";
}

std::string unknownAudioRateText(Language language, std::string_view path, int stream) {
    const std::string s = std::to_string(stream);
    return "velorata-calc: " + shownName(path) +
           (language == Language::Italian
                ? ": la velocità della traccia audio " + s + " non è nota: indica --audio KBITS\n"
                : ": the rate of audio stream " + s + " is not known: give --audio KBITS\n");
}

std::string countingText(Language language, double fraction) {
    const int percent = static_cast<int>(fraction * 100);
    return std::string(language == Language::Italian ? "velorata-calc: conteggio dei pacchetti: "
                                                     : "velorata-calc: counting packets: ") +
           std::to_string(percent) + " %";
}

std::string checkText(Language language, bool fits, double fileBytes, double targetBytes) {
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "%.0f / %.0f bytes, %.2f %%", fileBytes, targetBytes,
                  100.0 * fileBytes / targetBytes);
    const bool italian = language == Language::Italian;
    return std::string(fits ? (italian ? "ci sta: " : "fits: ") : (italian ? "non ci sta: " : "over: ")) + numbers +
           "\n";
}

std::string onePassMoreText(Language language, std::string_view kbits) {
    return std::string(language == Language::Italian ? "un altro passo 2 con: -b:v " : "pass 2 again with: -b:v ") +
           std::string(kbits) + "k\n";
}

std::string noPassHelpsText(Language language) {
    return language == Language::Italian
               ? "velorata-calc: l'audio e il contenitore da soli superano il limite: nessun bit rate video basta\n"
               : "velorata-calc: the audio and the container alone exceed the limit: no video rate will do\n";
}

std::string fewBitsText(Language language, double bitsPerPixel, double floor, std::string_view encoder) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%.3f", bitsPerPixel);
    char under[32];
    std::snprintf(under, sizeof under, "%.3f", floor);
    return language == Language::Italian
               ? "velorata-calc: attenzione: " + std::string(numbers) + " bit per pixel, sotto " + under + " per " +
                     std::string(encoder) + ": l'immagine si disfa in blocchi; riduci il fotogramma (--frame) o usa "
                                            "'velorata-calc fit', che lo riduce\n"
               : "velorata-calc: warning: " + std::string(numbers) + " bits per pixel, under " + under + " for " +
                     std::string(encoder) + ": the picture breaks into blocks; make the frame smaller (--frame) or use "
                                            "'velorata-calc fit', which does\n";
}

}  // namespace velorata_calc
