/*
 * Turns the error text returned by the core's save and load calls into a success flag, with an
 * empty text meaning success.
 */
#include "gui/cdocumentfiles.h"

#include "app/c_application.h"
#include "document/documentfile.h"

bool documentFilesAvailable()
{
    return true;
}

const char* documentFilesUnavailableText()
{
    return "";
}

bool saveDocumentFile(C_Application& app, const std::string& path, std::string& error)
{
    error = app.save(path);
    return error.empty();
}

bool loadDocumentFile(CKelvaranDoc& doc, const std::string& path, std::string& error)
{
    error = loadDocument(path, doc);
    return error.empty();
}
