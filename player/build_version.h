#pragma once

// The version both programs print for --version: the project's version and,
// when the build was made from a git checkout, its commit, as in
// "0.1 (commit 0123456789ab)". Fixed at configure time, so two builds of one
// commit print the same text.
const char* buildVersion();
