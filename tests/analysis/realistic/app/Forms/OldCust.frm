Old customer list
