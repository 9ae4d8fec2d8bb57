Order list
