// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Texts.h"

#include <cstddef>

namespace velorata_calc {

namespace {

// Keeps each message of the program in English and Italian and hands it out by id, with values
// filled in on request. The table is a compile-time array whose row number equals the numeric
// value of its id, so a lookup is a plain index instead of a search, and a check during the build
// holds the table to that rule. say() takes its pattern through textOf() and copies it piece by
// piece into a new string, putting the next value where each "%s" stands. Nothing here changes
// after the build, so there is no shared state and no required order of calls.
struct TextEntry {
    // Read only by inOrder(): textOf() goes by position, so this field exists to let the build
    // prove that the position is right.
    Text id;
    // Views of string literals, which last as long as the program, so textOf() can return them
    // without copying.
    std::string_view english;
    // Needs the same number of "%s" as the English, standing for the same things in the same
    // order, because say() fills them by position and callers pass one list of values for both
    // languages. A translation that reads better with two values swapped has to be reworded
    // instead. The final newline, or its absence in fragments such as ", copied", has to match
    // too.
    std::string_view italian;
};

// In the order of Text: the id is the index (checked below).
constexpr TextEntry kTexts[] = {
    {Text::TryHelp, "Try 'velorata-calc --help'.\n", "Prova 'velorata-calc --help'.\n"},
    {Text::BitRateNegative,
     "velorata-calc: the bit rate would be negative: the audio needs more than the space holds, or the length is "
     "negative\n",
     "velorata-calc: il bit rate sarebbe negativo: l'audio richiede più spazio di quello disponibile, oppure la "
     "durata è negativa\n"},
    {Text::FileSizeNegative, "velorata-calc: the file size would be negative: the rate or the length is negative\n",
     "velorata-calc: la dimensione del file sarebbe negativa: la velocità o la durata è negativa\n"},
    {Text::OutputFailed, "velorata-calc: the result was not written: %s\n", "velorata-calc: risultato non scritto: %s\n"},
    {Text::ValueBeyondRange, "velorata-calc: '%s': cannot read %s: the number is beyond the range of numbers\n",
     "velorata-calc: '%s': impossibile leggere %s: il numero è oltre l'intervallo dei numeri\n"},
    {Text::ValueNotALength, "velorata-calc: '%s': cannot read %s as minutes (90, 92.5) or H:MM:SS (1:32:30)\n",
     "velorata-calc: '%s': impossibile leggere %s come minuti (90, 92.5) o H:MM:SS (1:32:30)\n"},
    {Text::ValueNotARate, "velorata-calc: '%s': cannot read %s as kbit/s (1000, 1234.5)\n",
     "velorata-calc: '%s': impossibile leggere %s come kbit/s (1000, 1234.5)\n"},
    {Text::FilmMissing, "%s: no such file", "%s: file inesistente"},
    {Text::FilmUnreadable, "%s: cannot be read", "%s: impossibile leggerlo"},
    {Text::FilmNotAFilm, "%s: not a film libavformat can read", "%s: non è un film che libavformat sappia leggere"},
    {Text::FilmNoVideo, "%s: no video stream", "%s: nessuna traccia video"},
    {Text::FilmNoDuration, "%s: states no length and none can be counted (a live stream?)",
     "%s: non indica una durata e non se ne può contare una (una diretta?)"},
    {Text::FilmZeroLength, "%s: a length of zero", "%s: durata zero"},
    {Text::FilmNoReader, "cannot read films: the film module or libavformat cannot be loaded",
     "impossibile leggere i film: il modulo dei film o libavformat non si carica"},
    {Text::FilmNoStreams, "%s: no video or audio stream", "%s: nessuna traccia video o audio"},
    {Text::UnknownAudioRate, "velorata-calc: %s: the rate of audio stream %s is not known: give --audio KBITS\n",
     "velorata-calc: %s: la velocità della traccia audio %s non è nota: indica --audio KBITS\n"},
    {Text::CountingPackets, "velorata-calc: counting packets: %s %", "velorata-calc: conteggio dei pacchetti: %s %"},
    {Text::Fits, "fits: %s\n", "ci sta: %s\n"},
    {Text::Over, "over: %s\n", "non ci sta: %s\n"},
    {Text::OnePassMore, "pass 2 again with: -b:v %sk\n", "un altro passo 2 con: -b:v %sk\n"},
    {Text::NoPassHelps,
     "velorata-calc: the audio and the container alone exceed the limit: no video rate will do\n",
     "velorata-calc: l'audio e il contenitore da soli superano il limite: nessun bit rate video basta\n"},
    {Text::FewBits,
     "velorata-calc: warning: %s bits per pixel, under %s for %s: the picture breaks into blocks; make the frame "
     "smaller (--frame) or use 'velorata-calc fit', which does\n",
     "velorata-calc: attenzione: %s bit per pixel, sotto %s per %s: l'immagine si disfa in blocchi; riduci il "
     "fotogramma (--frame) o usa 'velorata-calc fit', che lo riduce\n"},
    {Text::IsTheFilm, "%s is the film itself: give another name to write",
     "%s è il film stesso: indica un altro nome da scrivere"},
    {Text::AudioFromHeader, " (from the header, copied)", " (dall'intestazione, copiato)"},
    {Text::AudioCounted, " (counted over the packets, copied)", " (contato sui pacchetti, copiato)"},
    {Text::Container, "container: %s, %s bytes of overhead (%s packets)\n",
     "contenitore: %s, %s byte di sovraccarico (%s pacchetti)\n"},
    {Text::ContainerAssumedFps, "container: %s, %s bytes of overhead (%s packets at an assumed 30 fps)\n",
     "contenitore: %s, %s byte di sovraccarico (%s pacchetti a 30 fps supposti)\n"},
    {Text::Margin, "margin: %s %\n", "margine: %s %\n"},
    {Text::VideoBitRate, "video bit rate: %s kbit/s of 1000 bits (-b:v %sk)\n",
     "bit rate video: %s kbit/s da 1000 bit (-b:v %sk)\n"},
    {Text::BitsPerPixelAndFrame, "%s bits per pixel and frame\n", "%s bit per pixel e fotogramma\n"},
    {Text::OutputExists, "%s exists: give --force to replace it", "%s esiste: indica --force per sostituirlo"},
    {Text::NoFfmpeg, "ffmpeg is not on PATH: 'fit' runs FFmpeg's ffmpeg (Debian's package ffmpeg)",
     "ffmpeg non è nel PATH: 'fit' usa il programma ffmpeg di FFmpeg (il pacchetto Debian ffmpeg)"},
    {Text::AudioTakesAll, "the audio and the container alone take the whole limit: no video rate fits",
     "l'audio e il contenitore da soli occupano tutto il limite: nessun bit rate video ci sta"},
    {Text::NoScratchFolder, "cannot make a scratch folder beside %s (%s)",
     "impossibile creare una cartella di lavoro accanto a %s (%s)"},
    {Text::SweptScratch, "removed the scratch folder of an earlier run that was stopped: %s",
     "rimossa la cartella di lavoro di un'esecuzione precedente che era stata fermata: %s"},
    {Text::NoSpaceLeft, "no space left on %s", "spazio esaurito su %s"},
    {Text::FfmpegFailed, "ffmpeg failed", "ffmpeg non è riuscito"},
    {Text::WithStatus, " with status %s", " con stato %s"},
    {Text::EndedBySignal, ", ended by a signal", ", terminato da un segnale"},
    {Text::LastLines, "; its last lines:\n%s", "; le sue ultime righe:\n%s"},
    {Text::StageCopy, "copy", "copia"},
    {Text::StagePass1, "pass 1", "passo 1"},
    {Text::StagePass2, "pass 2", "passo 2"},
    {Text::NotReadBack, "ffmpeg wrote a file that cannot be read back", "ffmpeg ha scritto un file illeggibile"},
    {Text::NothingFitted,
     "nothing fitted after %s runs of pass 2: the smallest file was %s bytes (%s %) over the limit; nothing was "
     "written",
     "niente ci sta dopo %s passi 2: il file più piccolo superava il limite di %s byte (%s %); non è stato scritto "
     "nulla"},
    {Text::CannotWrite, "cannot write %s (%s)", "impossibile scrivere %s (%s)"},
    {Text::FitBytes, "%s: %s bytes, %s % of the limit of %s\n", "%s: %s byte, %s % del limite di %s\n"},
    {Text::FitCopied, "copied: the film already fits; its streams are copied, not encoded\n",
     "copiato: il film ci sta già, i suoi flussi sono copiati senza codificarli\n"},
    {Text::FitVideo, "video: %s, %s kbit/s of 1000 bits, %s, %s fps, %s bits per pixel\n",
     "video: %s, %s kbit/s da 1000 bit, %s, %s fps, %s bit per pixel\n"},
    {Text::FitScaled, "frame scaled down from %s: under %s bits per pixel the picture breaks into blocks\n",
     "fotogramma ridotto da %s: sotto %s bit per pixel l'immagine si disfa in blocchi\n"},
    {Text::FitCapped, "the video rate is the film's own: more would only make it bigger\n",
     "il bit rate video è quello del film: di più lo farebbe solo crescere\n"},
    {Text::FitAudioCopied, ", copied", ", copiato"},
    {Text::FitAudioEncoded, ", encoded", ", codificato"},
    {Text::FitAudioLowered, " (lowered: at %s kbit/s it would take over a third of the limit)",
     " (abbassato: a %s kbit/s prenderebbe più di un terzo del limite)"},
    {Text::FitNoAudio, "audio: none\n", "audio: nessuno\n"},
    {Text::FitPassesOnce, "passes: pass 1 once, pass 2 %s time\n", "passi: passo 1 una volta, passo 2 %s volta\n"},
    {Text::FitPasses, "passes: pass 1 once, pass 2 %s times\n", "passi: passo 1 una volta, passo 2 %s volte\n"},
    {Text::FitTime, "time: %s s\n", "tempo: %s s\n"},
    {Text::PlanNoAudio, "%s: no audio track to keep", "%s: nessuna traccia audio da tenere"},
    {Text::PlanCutOutside, "the cut holds nothing of the film's %s s", "il taglio non contiene nulla dei %s s del film"},
    {Text::FixedPartTooBig,
     "does not fit: the audio, the other streams and the container alone are %s bytes over the limit",
     "non ci sta: l'audio, gli altri flussi e il contenitore da soli superano il limite di %s byte"},
    {Text::EncoderFloor, "does not fit: the encoder goes no lower than it went at %s kbit/s (%s)",
     "non ci sta: l'encoder non scende sotto quanto ha dato a %s kbit/s (%s)"},
    {Text::OutDiffers, "ffmpeg's file is not the film planned (%s); nothing was written",
     "il file di ffmpeg non è il film previsto (%s); non è stato scritto nulla"},
    {Text::DiffLength, "it lasts %s s, not %s s", "dura %s s, non %s s"},
    {Text::DiffStreams, "it has %s %s streams, not %s", "ha %s flussi %s, non %s"},
    {Text::DiffFrames, "it has %s frames, not %s", "ha %s fotogrammi, non %s"},
    {Text::FillMissed, "velorata-calc: note: %s % of the limit, under the fill of %s % asked\n",
     "velorata-calc: nota: %s % del limite, sotto il riempimento del %s % chiesto\n"},
    {Text::FitDropped, "dropped: %s (%s)\n", "scartato: %s (%s)\n"},
    {Text::FitKept, "kept: %s\n", "tenuti: %s\n"},
    {Text::FitFrameMeasured, "frame chosen by SSIM on samples of the film: %s\n",
     "fotogramma scelto per SSIM su campioni del film: %s\n"},
    {Text::FitVariableRate, "variable (mean %s)", "variabile (media %s)"},
    {Text::FitCut, "cut: from %s s to %s s\n", "taglio: da %s s a %s s\n"},
    {Text::FitToneMapped, "HDR mapped to BT.709\n", "HDR convertito in BT.709\n"},
    {Text::FitAudioAlone, "audio alone\n", "solo audio\n"},
    {Text::StageProbe, "measuring frames", "misura dei fotogrammi"},
    {Text::StageAudio, "audio", "audio"},
};

// Two conditions together prove that ids and rows match one to one: each row carries its own index
// as id, and the row count reaches the last id. The first alone would accept a table that stops
// early, the second alone one with two rows swapped.
constexpr bool inOrder() {
    // Catches a swapped, repeated or left out row at the first index where it shows. With the
    // first two rows exchanged, row 0 would hold BitRateNegative, which is 1, and the result is
    // false.
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
    // StageAudio stands for the end of the enum, so it has to stay the last enumerator, or this
    // line has to name the new last one. Enumerators count from 0, hence the + 1.
    return std::size(kTexts) == static_cast<std::size_t>(Text::StageAudio) + 1;
}
// Evaluated while compiling, so a misplaced row stops the build instead of showing users the wrong
// message.
static_assert(inOrder(), "kTexts must hold every Text once, in the enum's order");

}  // namespace

// The result is the raw pattern, with any "%s" still in it. It stays valid for the whole run, so
// callers may keep the view.
std::string_view textOf(Language language, Text id) {
    // There is no range check: the id has to be one of the enumerators. FileSizeNegative, for
    // example, is 2 and picks the third row.
    const TextEntry& entry = kTexts[static_cast<std::size_t>(id)];
    // English is the fallback for whatever is not Italian, so a language added to the enum would
    // read English until it gets a field and a case here.
    return language == Language::Italian ? entry.italian : entry.english;
}

// Not printf: only the two characters "%s" are special. A lone "%" is kept as it is, so "margin:
// %s %" with "2" gives "margin: 2 %", and a "%%" would come out as two signs. The values are
// copied into the result, so their views need to last only for the call.
std::string say(Language language, Text id, std::initializer_list<std::string_view> values) {
    const std::string_view pattern = textOf(language, id);
    std::string text;
    // Moves on by one for each "%s" filled. With the default empty list it equals end() from the
    // start and is not dereferenced.
    const std::string_view* value = values.begin();
    // Start of the part of the pattern not yet copied.
    std::size_t from = 0;
    // Searches the pattern, not the text being built, so a value that itself contains "%s", such
    // as a film's name, is inserted literally and takes no later value. With {"719", "720"}, "it
    // has %s frames, not %s" matches at 7 and then at 22, giving "it has 719 frames, not 720".
    for (std::size_t at = pattern.find("%s"); at != std::string_view::npos; at = pattern.find("%s", from)) {
        text.append(pattern, from, at - from);
        // With too few values the remaining "%s" vanish from the text; values left over at the end
        // are ignored.
        if (value != values.end()) text.append(*value++);
        // Steps over the two characters of "%s"; the length of the value plays no part, as this is
        // a position in the pattern.
        from = at + 2;
    }
    // The tail after the last "%s", or the whole pattern when it has none. If the pattern ends in
    // "%s", the position equals its length, which append() accepts and adds nothing.
    text.append(pattern, from);
    return text;
}

}  // namespace velorata_calc
