#pragma once
// Results of the model's creators and table and file operations. The
// numbers are the ones the consoles and dialogs show, so they stay fixed.

enum class ResultCode : int {
    Ok = 0,
    MissingService = -2,    // a service the new one needs is absent
    Exists = -11,           // the slot, name, address or path is taken
    FileNotOpened = -21,    // cannot be opened, read or written
    FileMalformed = -22,    // a count or length does not match the data
    TextTooLong = -23,      // the text would not fit into one message
    RefusedAddress = -101,  // the address may not be used here
};

// The number as shown to the user.
constexpr int resultNumber(ResultCode code)
{
    return static_cast<int>(code);
}

// Consoles, dialogs and files carry these numbers.
static_assert(resultNumber(ResultCode::Ok) == 0 && resultNumber(ResultCode::MissingService) == -2 &&
              resultNumber(ResultCode::Exists) == -11 && resultNumber(ResultCode::FileNotOpened) == -21 &&
              resultNumber(ResultCode::FileMalformed) == -22 && resultNumber(ResultCode::TextTooLong) == -23 &&
              resultNumber(ResultCode::RefusedAddress) == -101);
