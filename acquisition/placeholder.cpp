// The acquisition library starts here; its code arrives with its windows and routines.
