// Property listing of the file recorder.
#include "instruments/common/listing_rows.h"
#include "instruments/file_recorder/file_recorder.h"

// The function-local static is built on the first call, and later calls return the same listing.
// Rows bind to member functions instead of to an object, so whatever differs between recorders has
// to be asked at display time, as the ShownIf conditions do.
TEEListing* TPXFileRec::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXFileRec>([](TEEBuilder<TPXFileRec>& b) {
        using T = TPXFileRec;
        b.Title(FileRecText("upxfilerec.srectitel"));
        b.Line();
        NameRow(b, &T::GetShowDenom, &T::SetShowDenom);
        b.Line();
        // The channel count decides which source rows below are shown, so a change has to lay the
        // rows out again.
        b.Integer(FileRecText("upxfilerec.srecchqty"), &T::GetChannelQty, &T::SetChannelQty).Relayout();
        b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource, &T::SetShowSource);
        // The first source is the element's own, on the row above, so the indexed rows start at 2.
        // With a channel count of 3, rows 2 and 3 are shown and the higher ones stay hidden.
        for (int i = 2; i <= kColumns; ++i)
            b.Indexed(i)
                .Input(&T::GetColumnSource, &T::SetColumnSource,
                       FileRecText("upxfilerec.srecinputs") + " " + QString::number(i))
                .ShownIf([](T& t, int index) { return index <= t.ChannelQty(); });
        b.Line();
        GeometryRows(b);
        b.Line();
        b.FileName(FileRecText("upxfilerec.srecfilename"), &T::GetFile, &T::SetFile);
        b.Line();
        b.Check(FileRecText("upxfilerec.srecenum"), &T::GetOrdinal, &T::SetOrdinal,
                FileRecText("upxfilerec.srecrecord"));
        // Relayout is needed because the ISO time row below appears only while the time stamp is
        // on.
        b.Check(FileRecText("upxfilerec.srectimestamp"), &T::GetTimestamp, &T::SetTimestamp,
                FileRecText("upxfilerec.srecrecord"))
            .Relayout();
        b.Check(FileRecText("upxfilerec.srectimeform"), &T::GetIsoTime, &T::SetIsoTime,
                FileRecText("upxfilerec.srecisotime"))
            .ShownIf([](T& t, int) { return t.Timestamp(); });
        b.Line();
        b.Check(FileRecText("upxfilerec.srecformat"), &T::GetCsvFile, &T::SetCsvFile,
                FileRecText("upxfilerec.sreccsv"));
        b.Check(FileRecText("upxfilerec.srecheader"), &T::GetHeaderLine, &T::SetHeaderLine,
                FileRecText("upxfilerec.srecheaderbox"));
        b.Line();
        HideInRunRow(b);
        DescriptionRows(b, 160, FileRecText("upxfilerec.srecdescr"));
    });
    return listing;
}
