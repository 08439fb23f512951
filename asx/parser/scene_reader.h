#pragma once

class ImportHostI;
struct AsxSceneContentS;

// The scene text parser as the scene importer's reader: a program that
// imports scene files installs it with asxSetSceneReader. False when the
// file cannot be opened.
bool asxReadSceneFile(const char* path, ImportHostI* host, AsxSceneContentS& content);
