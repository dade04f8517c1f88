// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The private folder a fit works in, beside OUT: `.velorata-fit-XXXXXX`,
// made by mkdtemp(), holding `owner.lock`, on which the run holds an
// exclusive flock() for as long as the folder lives. The kernel drops that
// lock when the process ends, however it ends (SIGKILL included), so a
// folder whose lock can be taken has no owner left: the next run beside it
// removes it, with its partial films, instead of leaving gigabytes behind.
#pragma once

#include <string>
#include <vector>

namespace velorata_calc {

class ScratchFolder {
public:
    // Sweeps the orphans beside `besideFile`, then makes its own folder.
    explicit ScratchFolder(const std::string& besideFile);
    // Removes the folder and everything in it, never following a link.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& error() const { return error_; }  // why it was not made
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }  // absolute
    const std::vector<std::string>& swept() const { return swept_; }  // orphan folders removed by the sweep

private:
    std::string path_;
    std::string error_;
    std::vector<std::string> swept_;
    int lock_ = -1;  // owner.lock, flock()ed
};

// Removes from `folder` the scratch folders of runs that are gone: real
// directories (not links) of this user named `.velorata-fit-` and six
// letters or digits, whose owner.lock can be locked, or that have none and
// are over an hour old (a run killed between mkdtemp() and its lock). The
// folder of a live run, whose lock is held, is never touched. Returns the
// folders removed, as `folder`/name ("." left out).
std::vector<std::string> sweepOrphans(const std::string& folder);

}  // namespace velorata_calc
