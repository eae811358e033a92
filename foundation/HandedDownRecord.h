#pragma once
// An option record a part reads but does not hold.  The program's records
// are held by the program-wide aggregate (options/ProgramOptions.h), which
// sits above every part that reads them; each part's accessor answers with
// the record the composition root handed down at the start
// (HandDownOptionRecords), so no part calls up into the layer that holds
// the records.  Before the hand-down the accessor raises error 91: nothing
// reads the options before the start has handed them down.

#include "foundation/Errors.h"

template <typename Record>
class HandedDownRecord {
public:
    Record& get() const {
        if (!m_record) RaiseError(ErrNo::ObjectNotSet);
        return *m_record;
    }
    void set(Record& record) { m_record = &record; }

private:
    Record* m_record = nullptr;
};
