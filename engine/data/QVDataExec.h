#pragma once
// Runs data statements: trees loaded through node libraries or rebuilt from
// the compiled game file, views, values read and written, copies, created and
// removed nodes, counts and saves, with change notices to the windows that
// watch a tree. No data statement stops the run; failures are traced.
#include <string>
#include <vector>

#include "engine/data/QVDataExecLibraries.h"
#include "platform/ui/Types.h"

class QVDataNode;
class QVDataRoot;
class QVStatement;
class QVVarTable;

class QVDataExec {
public:
    // Where a statement runs: the current scope, the game folder (node
    // libraries and relative file names are found there) and the window that
    // sends the change notices (the game screen; it is not told itself).
    struct Context {
        QVVarTable& scope;
        std::string folder;
        plat::HWND sender = 0;
    };

    // "$LastErrNo" after a Save that could not be attempted (no library, no
    // save export, no tree, a tree that is not XML-backed); the library's own
    // code when it reports a failure, 0 when the tree was saved.
    static constexpr int kSaveRefused = 1;

    void execData(const Context& context, QVStatement& statement, int line);
    // A file name from a statement as the library gets it: a variable name
    // gives its value; XML text (first character "<") stays as it is; a file
    // name is taken in the game folder. False (traced) when the name would
    // leave the folder: the library is then not asked.
    static bool nodeLibraryArgs(const Context& context, std::string& text);

    QVDataExecLibraries& libraries() { return libraries_; }

private:
    void create(const Context& c, QVStatement& s, const std::string& handle);
    QVDataRoot* loadThroughLibrary(const Context& c, QVStatement& s);
    void set(const Context& c, QVStatement& s, const std::string& handle, int line);
    void get(const Context& c, QVStatement& s, const std::string& handle);
    void clone(const Context& c, QVStatement& s, const std::string& handle);
    void remove(const Context& c, QVStatement& s, const std::string& handle);
    void createNode(const Context& c, QVStatement& s, const std::string& handle);
    void count(const Context& c, QVStatement& s, const std::string& handle);
    void save(const Context& c, QVStatement& s, const std::string& handle);
    int saveThroughLibrary(const Context& c, QVStatement& s, const std::string& handle);

    // Empties every handle whose view shows node or a node below it, before
    // node is deleted; root, when it is one of them, becomes the root the
    // view showed.
    static void releaseViewsInto(const Context& c, QVDataNode* node, QVDataRoot*& root);

    QVDataExecLibraries libraries_;
};
