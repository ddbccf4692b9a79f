-- Form 347's work table becomes the transaction's own, emptied whole by the listing's commit.
INPUT '../datvsp33/91-modelo347.sql';
