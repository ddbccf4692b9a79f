-- The batch works out each concept's line in its own loop instead of a call per concept.
INPUT '../datvsp33/70-remesas-tramo.sql';
