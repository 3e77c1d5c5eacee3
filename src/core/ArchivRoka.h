#pragma once

// The archive's folder of the working year (archive root, "objednavky", the year), made
// when it is missing: at start-up, whenever the working year changes, and by a print that
// saves into it. Nothing when the office keeps no archive folder (no root, or the archive
// through the service).
void adresarDmsRoka();
