#pragma once
// Opening and saving topology documents (.ntw) for the desktop: the one
// place where the main frame reaches the document file format.
//
// The file format is not part of this build yet: documentFilesAvailable()
// is false and both operations refuse with a clear text.
#include <string>

class C_Application;
class CKelvaranDoc;

bool documentFilesAvailable();
// The reason shown when the operations are refused.
const char* documentFilesUnavailableText();

// Writes the document with its devices' present configuration.
bool saveDocumentFile(C_Application& app, const std::string& path, std::string& error);
// Reads a document into `doc` (the simulation is stopped); a bad file
// leaves `doc` untouched.
bool loadDocumentFile(CKelvaranDoc& doc, const std::string& path, std::string& error);
