* From here the report finds both in the procedure file
REPORT FORM custlist
