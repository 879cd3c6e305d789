#pragma once
// The file chooser the built-in "%File" dialog runs. The widget kit supplies
// the real one; tests supply their own.
#include <string>

class QVFileChooser {
public:
    struct Request {
        bool open = true;
        // "txt", "bin", "bmp" or "xml".
        std::string defaultExt;
        // "Text File (*.txt)|*.txt|All Files (*.*)|*.*||" and the like.
        std::string filter;
        uint32_t flags = 0;
    };
    static constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
    static constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;

    virtual ~QVFileChooser();
    // Runs modally; answers IDOK with the chosen path, or IDCANCEL.
    virtual int run(const Request& request, std::string& path) = 0;
};
