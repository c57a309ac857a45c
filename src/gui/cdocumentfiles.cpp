#include "gui/cdocumentfiles.h"

// The calls go to saveDocument and loadDocument of document/c_document_io.h
// once the file format is built.
bool documentFilesAvailable()
{
    return false;
}

const char* documentFilesUnavailableText()
{
    return "Opening and saving topology documents (.ntw) is not available in this build yet.";
}

bool saveDocumentFile(C_Application& /*app*/, const std::string& /*path*/, std::string& error)
{
    error = documentFilesUnavailableText();
    return false;
}

bool loadDocumentFile(CKelvaranDoc& /*doc*/, const std::string& /*path*/, std::string& error)
{
    error = documentFilesUnavailableText();
    return false;
}
